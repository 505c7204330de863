// `shoot HEADING 0` in a scenario is a tap on the ball: the finger goes down on it and up at the
// same spot. The game strikes with no force and counts the shot.
#include "tests/support/game_session.h"

#include "platform/engine/transform.h"
#include "scripts/play/BallControl.h"

#include <gtest/gtest.h>

namespace {

using test_support::GameSession;

TEST(TapShot, CountsAShotAndLeavesTheBallWhereItWas) {
  GameSession s;
  ASSERT_TRUE(s.script(R"(
    pref-int Levels_golf 2
    pref-int Tut 1
    load-scene gameplay
    click UIManager.levels(1)
    wait 5.5
    expect-text UIManager.shotText "3"
  )"));
  ASSERT_TRUE(s.ball());
  const platform::Vec3 tee = s.ball()->transform().position();
  ASSERT_TRUE(s.script(R"(
    shoot 90 0
    wait-rest
    expect-text UIManager.shotText "2"
    expect-status Playing
    shoot 0 0
    wait-rest
    expect-text UIManager.shotText "1"
  )"));
  EXPECT_LT(platform::distance(s.ball()->transform().position(), tee), 1e-3f);
}

}  // namespace
