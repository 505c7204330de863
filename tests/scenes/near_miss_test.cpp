// The near-miss message on the first level, played from the list as a player would: a shot that
// crosses the volume round the cup shows "So close!"; one that drops in trades it for "Good job!".
#include "tests/support/game_session.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using test_support::done;
using test_support::GameSession;

constexpr const char* kMessage = "soundManager1.VeryClose";  // the first level's index is even
constexpr const char* kPraise = "soundManager1.GoodJob";
constexpr double kMessageSeconds = 3.5;
constexpr float kPastTheRim = 8;  // degrees: crosses the volume round the cup and rolls on
constexpr float kIntoTheCup = 0;

bool message_shown(const GameSession& s) { return s.shown(kMessage).value_or(false); }

// Shoots on the first level at that heading; the scaled time at which the message showed.
std::optional<double> shoot_past_the_cup(GameSession& s, float heading) {
  EXPECT_TRUE(s.script("pref-int Levels_golf 1\n"
                       "load-scene gameplay\n"
                       "click UIManager.levels(0)\n"
                       "wait 1\n"
                       "click tutorial.skip\n"
                       "wait 4.5\n"  // the list's loading cover
                       "expect-active soundManager1.VeryClose false\n"));
  EXPECT_TRUE(done(s.shoot(heading, 0.8f)));
  if (!done(s.wait_until([&] { return message_shown(s); }, 5, "the near-miss message"))) return std::nullopt;
  return s.engine().time().time();
}

TEST(NearMissMessage, HidesByItselfAfterThreeAndAHalfSeconds) {
  GameSession s;
  const auto shown_at = shoot_past_the_cup(s, kPastTheRim);
  ASSERT_TRUE(shown_at);
  ASSERT_TRUE(done(s.wait(*shown_at + kMessageSeconds - 0.1 - s.engine().time().time())));
  EXPECT_TRUE(message_shown(s));
  EXPECT_EQ(s.status(), game::GameStatus::Playing) << "the shot was to miss";
  ASSERT_TRUE(done(s.wait(0.2)));
  EXPECT_FALSE(message_shown(s));
}

TEST(NearMissMessage, GoesWhenTheBallDropsIn) {
  GameSession s;
  const auto shown_at = shoot_past_the_cup(s, kIntoTheCup);
  ASSERT_TRUE(shown_at);
  ASSERT_TRUE(done(s.wait_until([&] { return s.shown(kPraise).value_or(false); }, 5, "the praise")));
  ASSERT_LT(s.engine().time().time(), *shown_at + kMessageSeconds) << "too late to tell the holing's hide apart";
  EXPECT_FALSE(message_shown(s));
  ASSERT_TRUE(done(s.wait_until([&] { return s.status() == game::GameStatus::Complete; }, 5, "the complete panel")));
  EXPECT_FALSE(message_shown(s));
}

// The message belongs to the music manager, which outlives the course; the game's own reloads
// (restart, retry) take longer than the message lasts, so the scene is loaded again directly.
TEST(NearMissMessage, AReloadWhileItShowsPutsItAway) {
  GameSession s;
  const auto shown_at = shoot_past_the_cup(s, kPastTheRim);
  ASSERT_TRUE(shown_at);
  const int loads = s.engine().scenes_loaded();
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  ASSERT_EQ(s.engine().scenes_loaded(), loads + 1);
  ASSERT_LT(s.engine().time().time(), *shown_at + kMessageSeconds) << "too late to tell the reload's hide apart";
  EXPECT_FALSE(message_shown(s));
}

}  // namespace
