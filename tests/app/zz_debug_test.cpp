/*
 * Traces one shot by printing it, with no check on where the ball ends up. A script loads the
 * gameplay scene and skips the tutorial, then the shot is played and the ball is sampled 40 times,
 * 15 steps apart. Assertions guard just the setup, the gesture and the shot.
 */
#include "tests/support/game_session.h"
#include "scripts/play/BallControl.h"
#include "platform/physics/rigidbody.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "scenes/scenario/shot_gesture.h"
#include <cstdio>
using namespace test_support;
TEST(ZZDebug, Roll) {
  GameSession s;
  ASSERT_TRUE(s.script("pref-int Levels_golf 1\nload-scene gameplay\nclick UIManager.levels(0)\nwait 6\nclick tutorial.skip"));
  auto* b = s.ball();
  ASSERT_TRUE(b);
  std::string err;
  // Computed for the printout; shoot() below gets the same two arguments, not this gesture.
  auto g = scenes::scenario::shot_gesture(s.engine(), *b, 0, 0.8f, &err);
  ASSERT_TRUE(g) << err;
  printf("gesture %f %f -> %f %f\n", g->from.x, g->from.y, g->to.x, g->to.y);
  ASSERT_TRUE(done(s.shoot(0, 0.8f)));
  for (int i = 0; i < 40; ++i) {
    auto p = b->transform().position();
    auto v = b->rgBody->velocity();
    printf("t=%.2f pos %.3f %.3f %.3f v %.4f %.4f %.4f static %d sleeping %d start %.2f %.2f %.2f end %.2f %.2f %.2f force %.2f\n", s.engine().time().time(), p.x,p.y,p.z, v.x,v.y,v.z, b->ballIsStatic, b->rgBody->is_sleeping(), b->startPos.x, b->startPos.y, b->startPos.z, b->direction.x, b->direction.y, b->direction.z, b->force);
    s.runtime().step(15);
  }
}
