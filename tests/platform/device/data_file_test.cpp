#include "platform/device/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::kKiB;

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("minigolf-data-file-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

fs::path file_of(const std::string& name, std::size_t bytes) {
  const fs::path file = scratch(name);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(bytes, 'x');
  return file;
}

std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += "1";
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(ReadFileWithin, TakesUpToTheBoundAndRefusesPastItNamingFileAndBound) {
  struct Case {
    const char* what;
    fs::path file;
    std::size_t bound;
    const char* refusal;  // null: read
  };
  const Case cases[] = {
      {"at the bound", file_of("at.txt", 64 * kKiB), 64 * kKiB, nullptr},
      {"empty", file_of("empty.txt", 0), 64 * kKiB, nullptr},
      {"a byte past it", file_of("past.txt", 64 * kKiB + 1), 64 * kKiB, "larger than 64 KiB"},
      {"an endless device", "/dev/zero", kKiB, "larger than 1 KiB"},
      {"missing", scratch("missing.txt"), kKiB, "cannot be read"},
      {"a folder", scratch("folder"), kKiB, "is a folder"},
  };
  fs::create_directories(scratch("folder"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const auto text = platform::read_file_within(c.file, c.bound, &why);
    if (!c.refusal) {
      ASSERT_TRUE(text) << why;
      EXPECT_EQ(text->size(), fs::file_size(c.file));
      continue;
    }
    EXPECT_FALSE(text);
    EXPECT_EQ(why.rfind(c.file.string() + ": ", 0), 0u) << why;
    EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
  }
}

TEST(ParseJsonWithin, TakesNestingUpToTheBoundAndRefusesDeeperBeforeAnyRecursion) {
  struct Case {
    std::string text;
    bool taken;
  };
  const int bound = platform::kMaxJsonDepth;
  const Case cases[] = {
      {nested(bound), true},
      {nested(bound, "{\"a\":", "}"), true},
      {nested(bound + 1), false},
      {nested(bound + 1, "{\"a\":", "}"), false},
      {"[" + nested(bound, "{\"a\":[", "]}") + "]", false},  // objects and arrays count alike
      {nested(100000), false},                               // deep enough to overflow a recursion
      {nested(100000, "{\"a\":", "}"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    std::string why;
    const auto doc = platform::parse_json_within(c.text, &why);
    EXPECT_EQ(doc.has_value(), c.taken) << why;
    if (!c.taken) {
      EXPECT_EQ(why, "nested more than 64 deep");
    }
  }
}

TEST(ParseJsonWithin, SaysWhatIsWrongWithASyntaxErrorWithinAFewLines) {
  std::string why;
  EXPECT_FALSE(platform::parse_json_within("{\"a\": }", &why));
  EXPECT_NE(why.find("syntax error"), std::string::npos) << why;
  // The library quotes the token it stopped in: an unclosed text of a megabyte is not repeated.
  EXPECT_FALSE(platform::parse_json_within("[\"" + std::string(1 << 20, 'a'), &why));
  EXPECT_NE(why.find("syntax error"), std::string::npos) << why.substr(0, 300);
  EXPECT_LE(why.size(), 210u);
}

TEST(JsonPrefix, ShowsShortValuesWholeAndCutsLongOnesAtTheirStart) {
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back(i);
  std::string why;
  const auto deep = platform::parse_json_within(nested(64), &why);
  ASSERT_TRUE(deep) << why;
  struct Case {
    nlohmann::json value;
    std::string shown;  // at most 10 characters and "..."
  };
  const Case cases[] = {
      {nlohmann::json::parse(R"({"a":[1]})"), R"({"a":[1]})"},
      {nlohmann::json::parse(R"({"a":[1,2.5,"x"],"b":null})"), R"({"a":[1,2....)"},
      {"soon", "\"soon\""},
      {std::string(10, 'y'), "\"yyyyyyyyy..."},
      {wide, "[0,1,2,3,4..."},
      {*deep, std::string(10, '[') + "..."},
      {std::string("\xff\xfe"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // not UTF-8: replaced, never thrown
  };
  for (const Case& c : cases) EXPECT_EQ(platform::json_prefix(c.value, 10), c.shown);
}

}  // namespace
