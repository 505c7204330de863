// The near-miss message on the first level, played from the list as a player would: the holing
// shot crosses the volume round the cup, so "So close!" shows just before the complete panel.
#include "tests/support/game_session.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using test_support::done;
using test_support::GameSession;

constexpr const char* kMessage = "soundManager1.VeryClose";  // the first level's index is even
constexpr double kMessageSeconds = 3.5;

bool message_shown(const GameSession& s) { return s.shown(kMessage).value_or(false); }

// Sinks the first level in one shot; the scaled time at which the message showed.
std::optional<double> hole_the_first_level(GameSession& s) {
  EXPECT_TRUE(s.script("pref-int Levels_golf 1\n"
                       "load-scene gameplay\n"
                       "click UIManager.levels(0)\n"
                       "wait 1\n"
                       "click tutorial.skip\n"
                       "expect-active soundManager1.VeryClose false\n"
                       "shoot 0 0.8\n"));
  if (!done(s.wait_until([&] { return message_shown(s); }, 5, "the near-miss message"))) return std::nullopt;
  const double shown_at = s.engine().time().time();
  EXPECT_TRUE(done(s.wait_until([&] { return s.status() == game::GameStatus::Complete; }, 5, "the complete panel")));
  EXPECT_LT(s.engine().time().time(), shown_at + kMessageSeconds) << "the panel came after the message had gone";
  return shown_at;
}

TEST(NearMissMessage, HidesByItselfAfterThreeAndAHalfSeconds) {
  GameSession s;
  const auto shown_at = hole_the_first_level(s);
  ASSERT_TRUE(shown_at);
  ASSERT_TRUE(done(s.wait(*shown_at + kMessageSeconds - 0.1 - s.engine().time().time())));
  EXPECT_TRUE(message_shown(s));
  ASSERT_TRUE(done(s.wait(0.2)));
  EXPECT_FALSE(message_shown(s));
}

// "Play on" reloads at once; "Next level" covers the screen for longer than the message lasts, and
// Home is only offered after the last level.
TEST(NearMissMessage, AReloadWhileItShowsPutsItAway) {
  GameSession s;
  const auto shown_at = hole_the_first_level(s);
  ASSERT_TRUE(shown_at);
  const int loads = s.engine().scenes_loaded();
  ASSERT_TRUE(done(s.click("UIManager.NextRetryBtn")));
  ASSERT_EQ(s.engine().scenes_loaded(), loads + 1);
  ASSERT_LT(s.engine().time().time(), *shown_at + kMessageSeconds) << "too late to tell the reload's hide apart";
  EXPECT_FALSE(message_shown(s));
}

}  // namespace
