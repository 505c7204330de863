#pragma once
// Reading a JSON asset field by field: every getter checks the field and refuses the file with an
// AssetError naming the file, the field's path and what was expected.
#include "platform/math/math.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenes {

// A refused asset file; what() names the file, the field and what was expected.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most an asset file (a level, the balls, the settings...) may hold: the largest is 5 KB.
inline constexpr std::size_t kAssetFileBound = 1024 * 1024;

// A file's whole text; a file that cannot be read, or holds more than max_bytes, is an AssetError.
std::string read_text_file(const std::filesystem::path& path, std::size_t max_bytes = kAssetFileBound);
// Reads and parses a JSON file; a missing or too large file, a syntax error or nesting too deep
// (platform/device/data_file.h) is an AssetError.
nlohmann::json read_json_file(const std::filesystem::path& path);
// Parses the text of the file `file` names; a syntax error or too deep a nesting is an AssetError
// naming the file.
nlohmann::json parse_json_text(std::string_view text, const std::string& file);

class AssetReader {
 public:
  AssetReader(const nlohmann::json& node, std::string file, std::string field = "");

  const nlohmann::json& node() const { return *node_; }
  const std::string& field() const { return field_; }
  bool has(const char* key) const;

  // The member or element as a reader of its own; a missing member is refused.
  AssetReader at(const char* key) const;
  AssetReader at(std::size_t index) const;
  std::optional<AssetReader> optional(const char* key) const;
  // The elements of an array member (an absent optional member reads as none).
  std::vector<AssetReader> array(const char* key, bool required = false, std::size_t min_size = 0) const;

  int integer(const char* key, int min, int max) const;
  int integer(const char* key, int min, int max, int fallback) const;
  float number(const char* key, float min, float max) const;
  float number(const char* key, float min, float max, float fallback) const;
  bool boolean(const char* key, bool fallback) const;
  std::string text(const char* key) const;
  std::string text(const char* key, const std::string& fallback) const;
  platform::Vec2 vec2(const char* key) const;
  platform::Vec3 vec3(const char* key) const;
  platform::Vec3 vec3(const char* key, const platform::Vec3& fallback) const;
  // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
  platform::Vec4 color(const char* key, const platform::Vec4& fallback) const;

  // This node read as a value (for array elements).
  platform::Vec3 as_vec3() const;
  float as_number(float min, float max) const;

  // Refuses the file at this node's field (or a member of it).
  [[noreturn]] void fail(const std::string& expected) const;
  [[noreturn]] void fail_member(const char* key, const std::string& expected) const;
  // Fails when the node holds members that none of the known keys name (a misspelt key).
  void only(std::initializer_list<const char*> known) const;
  void only(std::span<const char* const> known) const;

 private:
  std::string member_path(const char* key) const;
  [[noreturn]] void fail_at(const std::string& path, const nlohmann::json* found, const std::string& expected) const;
  const nlohmann::json& member(const char* key) const;

  const nlohmann::json* node_;
  std::string file_;
  std::string field_;
};

}  // namespace scenes
