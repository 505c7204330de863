#pragma once
// The one player's session for tests: the real build list (or the one the options install, as
// the gameplay fixture's stand-in courses) on a headless runtime with a fresh temporary store,
// driven through the same operations the scenario runner uses, so a test reads like
//
//   GameSession s;
//   s.set_pref_int("Levels_golf", 2);  // levels past the unlocked ones are locked
//   ASSERT_TRUE(done(s.load_scene("gameplay")));
//   ASSERT_TRUE(done(s.click("UIManager.levels(1)")));
//   ASSERT_TRUE(done(s.shoot(0, 0.6f)));
//   ASSERT_TRUE(done(s.wait_rest()));
//   EXPECT_EQ(s.status(), game::GameStatus::Playing);
//
// or runs scenario lines inline: ASSERT_TRUE(s.script("click UIManager.pasuebtn\nexpect-status None")).
#include "harness/runner.h"
#include "harness/session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace test_support {

using harness::SessionOptions;
using harness::Step;

// Passes when the step was carried out; otherwise fails with the reason it gives.
::testing::AssertionResult done(const Step& step);

class GameSession : public harness::Session {
 public:
  // The services keep their steady defaults (every ad fills at once, fetches answer at the next
  // frame) and the test's actions do not wait for ads to close, unless the options name a
  // services file, as a test of the shipped one does.
  explicit GameSession(SessionOptions options = {}) : Session(steady_unless_named(std::move(options))) {}

  // Runs scenario commands (one a line, as in a .scn file) on this session. Passes when every
  // line parsed and every command and expectation held; otherwise lists each failure by line.
  ::testing::AssertionResult script(std::string_view lines);

  // Expect-like accessors. An object that cannot be found fails the test with the reason and
  // reads empty; a key that is absent (or holds the other type) reads empty.
  std::optional<bool> shown(std::string_view object) const;
  std::optional<std::string> text(std::string_view object) const;
  std::optional<std::int32_t> pref_int(std::string_view key) const;
  std::optional<std::string> pref_text(std::string_view key) const;

 private:
  static SessionOptions steady_unless_named(SessionOptions options) {
    if (options.services_file.empty()) {
      options.steady_services = true;
      options.wait_out_ads = false;
    }
    return options;
  }
};

}  // namespace test_support
