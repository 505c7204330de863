#pragma once
// The ad identifier asset (assets/ad_ids.json), the resource "Ad ids" of AdsIDS. Every member is
// optional and takes the asset's default; a member of the wrong type or an unknown one refuses the
// file with a message naming the file and the field.
#include "platform/device/resources.h"
#include "scripts/ads/AdsIDS.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace scenes {

// Throw AssetError.
game::AdsIDS parse_ad_ids(const nlohmann::json& doc, const std::filesystem::path& path);
game::AdsIDS read_ad_ids_file(const std::filesystem::path& path);
// assets/ad_ids.json
std::filesystem::path ad_ids_path();

// Makes the resource "Ad ids" load this file (each load reads it afresh); returns the loader it
// replaces, for a test to put back.
platform::ResourceLoader install_ad_ids_resource(const std::filesystem::path& file = ad_ids_path());

}  // namespace scenes
