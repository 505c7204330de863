// `minigolf screens`: every screen fits a phone either way up with the ads filling, and the
// checker names what does not (a banner over controls, a density that makes them too small).
#include "scenes/levels.h"
#include "tests/app/command_run.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using app_test::run_minigolf;

TEST(ScreensCommand, EveryScreenFitsAPhoneEitherWayUp) {
  for (const char* size : {"1280x720", "2340x1080", "1080x2340", "720x1280"}) {
    SCOPED_TRACE(size);
    const auto r = run_minigolf(std::string("screens --size ") + size);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(", 0 faults"), std::string::npos) << r.out;
    // It saw the screens, with their controls and the banners over them.
    for (const char* seen : {"== main menu", "== ball shop", "== level 1", "== pause", "banner Ad \u00b7 300x250",
                             "banner Ad \u00b7 adaptive banner", "PlayBtn", "pausebutton"})
      EXPECT_NE(r.out.find(seen), std::string::npos) << seen << "\n" << r.out;
  }
}

struct Faulty {
  const char* what;
  const char* args;
  const char* big_banner_position;  // in a copy of the assets; null: the shipped ones
  const char* fault;
};

TEST(ScreensCommand, NamesTheFaultsAndExitsOne) {
  const Faulty cases[] = {
      {"the big banner in the middle of the shop", "screens --size 1280x720", "center", "lies under a banner"},
      {"a display so dense its controls shrink", "screens --size 1080x2340 --dpi 1000", nullptr, "is under 48 dp"},
      {"a display so dense its texts shrink", "screens --size 1080x2340 --dpi 1000", nullptr, "sp, under 12 sp"},
  };
  for (const Faulty& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path assets = test_support::own_temp_path("screens-assets");
    if (c.big_banner_position) {
      fs::remove_all(assets);
      fs::copy(scenes::assets_dir(), assets, fs::copy_options::recursive);
      const fs::path file = assets / "ads_manager.json";
      nlohmann::json doc;
      std::ifstream(file) >> doc;
      doc["BigBannerPosition"] = c.big_banner_position;
      std::ofstream(file, std::ios::trunc) << doc.dump(2) << "\n";
      setenv("MINIGOLF_ASSETS_DIR", assets.c_str(), 1);
    }
    const auto r = run_minigolf(c.args);
    unsetenv("MINIGOLF_ASSETS_DIR");
    fs::remove_all(assets);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.fault), std::string::npos) << r.out;
  }
}

TEST(ScreensCommand, RefusesASizeItCannotBe) {
  for (const char* size : {"50x50", "1280", "widexhigh"}) {
    SCOPED_TRACE(size);
    const auto r = run_minigolf(std::string("screens --size ") + size);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("is not WIDTHxHEIGHT"), std::string::npos) << r.out;
  }
}

}  // namespace
