// The fuzz targets' checks over their seed corpora (real inputs, which must read clean) and over
// the inputs of past findings, so the ordinary suite keeps them fixed without clang or libFuzzer.
#include "fuzz_check.h"
#include "targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Target {
  // Also the directory name under corpus and regressions and part of the test names, so it may
  // hold only letters, digits and underscores.
  const char* name;
  void (*check)(std::string_view);
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

const Target kTargets[] = {
    {"level_file", fuzz::level_file},
    {"ball_file", fuzz::ball_file},
    {"ball_shop_file", fuzz::ball_shop_file},
    {"wheel_file", fuzz::wheel_file},
    {"settings_file", fuzz::settings_file},
    {"ad_ids_file", fuzz::ad_ids_file},
    {"scenario_script", fuzz::scenario_script},
    {"binding", fuzz::binding},
    {"date_text", fuzz::date_text},
    {"saved_state", fuzz::saved_state},
    {"saved_state_file", fuzz::saved_state_file},
    {"services_file", fuzz::services_file},
    {"recording", fuzz::recording},
};

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  // A missing directory counts as empty: normal for a target without past findings, while
  // SeedCorpus fails on it.
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  // Directory iteration has no specified order; sorting keeps the order of tests and failures the
  // same between runs.
  std::sort(out.begin(), out.end());
  return out;
}

std::string contents(const fs::path& file) {
  // Binary mode hands the check the exact bytes, with no newline translation.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Exceptions end here as non-fatal failures, so one bad input does not keep the remaining files of
// a corpus from being checked.
void run_check(const Target& target, const fs::path& file) {
  try {
    target.check(contents(file));
  } catch (const std::exception& e) {
    ADD_FAILURE() << file.string() << ": " << e.what();
  } catch (...) {
    ADD_FAILURE() << file.string() << ": an exception that is no std::exception";
  }
}

const fs::path kDir = MINIGOLF_FUZZ_DIR;

class SeedCorpus : public testing::TestWithParam<Target> {};

TEST_P(SeedCorpus, ReadsClean) {
  const auto files = files_in(kDir / "corpus" / GetParam().name);
  ASSERT_FALSE(files.empty()) << "no seed corpus for " << GetParam().name;
  for (const auto& file : files) run_check(GetParam(), file);
}

INSTANTIATE_TEST_SUITE_P(Targets, SeedCorpus, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// One test per input that once crashed a reader or broke a check: regressions/TARGET/FILE.
struct PastInput {
  Target target;
  fs::path file;
};
void PrintTo(const PastInput& p, std::ostream* os) { *os << p.file.string(); }

// Reads the directories when the test program runs, so a new input file becomes a test without a
// rebuild.
std::vector<PastInput> past_findings() {
  std::vector<PastInput> out;
  for (const auto& t : kTargets)
    for (const auto& file : files_in(kDir / "regressions" / t.name)) out.push_back({t, file});
  return out;
}

// GoogleTest accepts only letters, digits and underscores here: a file a-1.json of the target
// binding becomes binding_a_1_json. Files of one target must still differ after this replacement,
// since duplicate test names are rejected.
std::string test_name(const PastInput& f) {
  std::string name = std::string(f.target.name) + "_" + f.file.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class PastFinding : public testing::TestWithParam<PastInput> {};
// With no regression files the parameter list is empty, which GoogleTest would otherwise report as
// a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PastFinding);

TEST_P(PastFinding, StaysFixed) { run_check(GetParam().target, GetParam().file); }

INSTANTIATE_TEST_SUITE_P(Regressions, PastFinding, testing::ValuesIn(past_findings()),
                         [](const testing::TestParamInfo<PastInput>& info) { return test_name(info.param); });

}  // namespace
