/*
 * Checks that an uncaught exception leaves one crash record on disk, and that the terminate
 * handler is hooked only while reporting is enabled and has a file. The crashes run inside death
 * tests, in a child process, so the parent reads the result from the file afterwards. The
 * terminate handler belongs to the whole process, so reporters of different engines share it and
 * the earlier one may return only when the last of them lets go.
 */
#include "platform/engine/headless.h"
#include "platform/services/crash_reporting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// Clears what an earlier run left, so that a record found later comes from this test. The folder
// itself is not created here.
std::filesystem::path crash_file(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir / "crash.jsonl";
}

std::vector<nlohmann::json> read_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> out;
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// A session in a named scene whose worker thread lets an exception escape.
void crash_in_scene(const std::filesystem::path& file, bool enabled) {
  HeadlessRuntime rt(0.5);
  Engine& e = rt.engine();
  e.set_build_list({{"gameplay", [](Engine&) {}}});
  e.load_scene_now(0);
  // Three frames of half a second give the 1.5 expected as the record's time.
  rt.step(3);
  CrashReporting& crashes = CrashReporting::of(e);
  crashes.start();
  crashes.set_file(file);
  crashes.set_enabled(enabled);
  // An exception leaving a thread's function calls std::terminate. Thrown on the calling thread,
  // it would be caught by the test framework and the handler would not run.
  std::thread([] { throw std::runtime_error("the ball fell through the world"); }).join();
}

}  // namespace

TEST(CrashReportingDeathTest, AnUncaughtExceptionWritesOneCrashRecordBeforeTheProcessEnds) {
  const auto file = crash_file("crash-test");
  // The earlier handler still runs after the record, so the usual last words are printed too.
  EXPECT_DEATH(crash_in_scene(file, true), "the ball fell through the world");
  const auto lines = read_lines(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["what"], "the ball fell through the world");
  EXPECT_EQ(lines[0]["scene"], "gameplay");
  EXPECT_EQ(lines[0]["fatal"], true);
  EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 1.5);
  std::filesystem::remove_all(file.parent_path());
}

TEST(CrashReportingDeathTest, SwitchedOffNothingIsWritten) {
  const auto file = crash_file("crash-off-test");
  EXPECT_DEATH(crash_in_scene(file, false), "the ball fell through the world");
  EXPECT_FALSE(std::filesystem::exists(file));
  std::filesystem::remove_all(file.parent_path());
}

TEST(CrashReporting, TheEarlierTerminateHandlerComesBackWhenSwitchedOffOrDestroyed) {
  // The baseline for each comparison below.
  const std::terminate_handler before = std::get_terminate();
  const auto file = crash_file("crash-hook-test");
  {
    HeadlessRuntime first, second;
    CrashReporting& a = CrashReporting::of(first.engine());
    CrashReporting& b = CrashReporting::of(second.engine());
    a.set_enabled(true);
    EXPECT_FALSE(a.armed());  // no file yet
    EXPECT_EQ(std::get_terminate(), before);
    a.set_file(file);
    EXPECT_TRUE(a.armed());
    EXPECT_NE(std::get_terminate(), before);
    b.set_file(file);
    b.enabled = true;  // set as the game does: hooked at the next frame
    EXPECT_FALSE(b.armed());
    second.step();
    EXPECT_TRUE(b.armed());
    a.set_enabled(false);
    EXPECT_FALSE(a.armed());
    EXPECT_NE(std::get_terminate(), before);  // b still holds it
    // Asking for the instance again returns the same reporter and does not arm it.
    EXPECT_FALSE(CrashReporting::of(first.engine()).armed());
  }
  // b was still armed when the scope ended, so it was the destruction of its engine that put the
  // handler back.
  EXPECT_EQ(std::get_terminate(), before);
  std::filesystem::remove_all(file.parent_path());
}

TEST(CrashReporting, SettingsSwitchItOnAndBadOnesAreRefused) {
  HeadlessRuntime rt;
  CrashReporting& c = CrashReporting::of(rt.engine());
  std::string error;
  ASSERT_TRUE(c.configure(nlohmann::json::parse(R"({"enabled": true})"), &error)) << error;
  EXPECT_TRUE(c.enabled);
  EXPECT_FALSE(c.configure(nlohmann::json::parse(R"({"enabled": "yes"})"), &error));
  // The message has to name the offending key in quotes.
  EXPECT_NE(error.find("\"enabled\""), std::string::npos) << error;
  EXPECT_FALSE(c.configure(nlohmann::json::parse(R"({"on": true})"), &error));
  // Neither refused setting has changed the value accepted first.
  EXPECT_TRUE(c.enabled);
  c.set_enabled(false);
}
