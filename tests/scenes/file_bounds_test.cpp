// Every reader of a file from outside refuses one nested too deep for a recursion and one larger
// than its kind may be, with a message naming the file, and never crashes on either.
#include "platform/engine/headless.h"
#include "platform/services/services_config.h"
#include "scenes/ad_ids_file.h"
#include "scenes/levels.h"
#include "harness/recording.h"
#include "harness/script.h"
#include "scenes/spin/spin_wheel_panel.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The reader's refusal, or empty when it took the file.
using Reader = std::function<std::string(const fs::path&)>;

template <class Read>
Reader asset_reader(Read read) {
  return [read](const fs::path& file) -> std::string {
    try {
      read(file);
      return {};
    } catch (const scenes::AssetError& e) {
      return e.what();
    }
  };
}

struct Kind {
  const char* name;
  Reader read;
  std::string deep;    // the file's text with a field nested 100,000 deep
  const char* bound;   // as the refusal of /dev/zero names it
};

std::vector<Kind> kinds() {
  const std::string deep = nested(100000);
  return {
      {"level", asset_reader(scenes::read_level_file), R"({"shotCount": )" + deep + "}", "1 MiB"},
      {"balls", asset_reader(scenes::read_ball_file), R"({"balls": [)" + deep + "]}", "1 MiB"},
      {"ad ids", asset_reader(scenes::read_ad_ids_file), R"({"android": )" + deep + "}", "1 MiB"},
      {"wheel", asset_reader(game::read_wheel_file), R"({"slices": )" + deep + "}", "1 MiB"},
      {"recording",
       [](const fs::path& file) {
         std::string why;
         return harness::load_recording(file, &why) ? std::string() : why;
       },
       R"({"recording": "minigolf", "format": 2, "screen": )" + deep + "}\n", "64 MiB"},
      {"services",
       [](const fs::path& file) {
         platform::HeadlessRuntime rt;
         std::string why;
         return platform::configure_services_from_file(rt.engine(), file, &why) ? std::string() : why;
       },
       R"({"ad_mediation": {"default": )" + deep + "}}", "256 KiB"},
      {"scenario",
       [](const fs::path& file) {
         const auto script = harness::read_script(file);
         return script.ok() ? std::string() : script.errors.front().message;
       },
       "", "1 MiB"},
  };
}

TEST(OutsideFiles, DeepNestingIsRefusedNamingTheFile) {
  for (const Kind& k : kinds()) {
    if (k.deep.empty()) continue;
    SCOPED_TRACE(k.name);
    const fs::path file = test_support::own_temp_path(std::string("deep-") + k.name + ".json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << k.deep;
    const std::string why = k.read(file);
    EXPECT_NE(why.find(file.string()), std::string::npos) << why;
    EXPECT_NE(why.find("nested more than 64 deep"), std::string::npos) << why;
  }
}

TEST(OutsideFiles, AnEndlessFileIsRefusedAtOnceNamingTheFileAndItsBound) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    const auto t0 = std::chrono::steady_clock::now();
    const std::string why = k.read("/dev/zero");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_NE(why.find("/dev/zero: larger than " + std::string(k.bound)), std::string::npos) << why;
  }
}

}  // namespace
