// The resource "Ad ids": loaded on demand into the class-wide reference, or nothing kept.
#include "platform/device/resources.h"
#include "scenes/ad_ids_file.h"
#include "scripts/ads/AdsIDS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using game::AdsIDS;

// Puts back the resource's loader and forgets the loaded asset after each test.
class AdIdsResource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reference is class-wide and outlives a test, so an asset loaded earlier would hide the
    // loader installed here.
    AdsIDS::instance.reset();
    // Installing a loader hands back the one it replaces, kept for TearDown; the empty loader
    // means a test starts with no resource.
    previous_ = platform::install_resource(AdsIDS::databaseName, {});
    dir_ = std::filesystem::temp_directory_path() / "minigolf-ad-ids-test";
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    platform::install_resource(AdsIDS::databaseName, previous_);
    AdsIDS::instance.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Writing the same name again replaces the content.
    std::ofstream(path) << text;
    return path;
  }

  platform::ResourceLoader previous_;
  std::filesystem::path dir_;
};

TEST_F(AdIdsResource, InstanceLoadsTheAssetOnceAndKeepsIt) {
  scenes::install_ad_ids_resource(write("ids.json", R"({"SecondaryAdsID": "77"})"));
  const auto first = AdsIDS::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->SecondaryAdsID, "77");
  EXPECT_EQ(AdsIDS::instance, first);
  // The file may change; the loaded asset stays for the run.
  write("ids.json", R"({"SecondaryAdsID": "78"})");
  // The same pointer as before shows that the second file, with "78", was not read into a new
  // asset.
  EXPECT_EQ(AdsIDS::Instance(), first);
}

TEST_F(AdIdsResource, AMissingOrBrokenAssetKeepsNothingAndSaysWhy) {
  const struct {
    const char* what;
    std::filesystem::path file;
    const char* message;
  } cases[] = {
      {"missing", "/nonexistent/ad_ids.json", "/nonexistent/ad_ids.json: cannot be read"},
      {"broken", write("broken.json", R"({"TestAds": 1})"), "broken.json: TestAds: expected true or false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scenes::install_ad_ids_resource(c.file);
    std::string why;
    EXPECT_EQ(AdsIDS::Load(&why), nullptr);
    // A substring match, since the broken file's message has the temporary directory in front of
    // its name.
    EXPECT_NE(why.find(c.message), std::string::npos) << why;
    // After the failed load nothing is kept, and asking through Instance gives null too.
    EXPECT_EQ(AdsIDS::Instance(), nullptr);
  }
}

TEST_F(AdIdsResource, AResourceOfAnotherKindIsNotKept) {
  // The loader succeeds but its std::any holds a std::string, so only the check of the held type
  // can refuse it.
  platform::install_resource(AdsIDS::databaseName, [](std::string*) -> std::any { return std::string("ids"); });
  std::string why;
  EXPECT_EQ(AdsIDS::Load(&why), nullptr);
  EXPECT_EQ(why, "resource \"Ad ids\" is not an AdsIDS");
  EXPECT_EQ(AdsIDS::instance, nullptr);

  // An empty loader counts as no resource, which has its own message.
  platform::install_resource(AdsIDS::databaseName, {});
  EXPECT_EQ(AdsIDS::Load(&why), nullptr);
  EXPECT_EQ(why, "no resource \"Ad ids\"");
}

}  // namespace
