// The menus' timed waits say "Loading..." with a bar that fills as the wait goes, and go away
// when the next screen comes.
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "harness/menu_walk.h"
#include "scripts/screens/LoadingProgress.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::done;
using test_support::GameSession;

struct Wait {
  const char* what;
  std::vector<std::string> taps_before;  // from the main menu, each tapped when it shows
  const char* cover;                     // the object carrying the LoadingProgress
  const char* shown_while_waiting;       // what the player sees meanwhile
  const char* next;                      // the binding of the screen that ends the wait
};

float fill_of(GameSession& s, const char* cover) {
  platform::Object* o = s.engine().find(cover, true);
  auto* progress = o ? o->get_component<game::LoadingProgress>() : nullptr;
  return progress && progress->bar.get() ? progress->bar->fill_amount() : -1;
}

TEST(LoadingWaits, EachSaysLoadingWithABarThatFillsUntilTheNextScreen) {
  const Wait waits[] = {
      {"after Play, before the ball shop", {"MenuManager.PlayBtnClick()"}, "waitAfterPlay", "loadingAfterPlay",
       "BallSelection.SelectCar()"},
      {"after the mode, before the ground",
       {"MenuManager.PlayBtnClick()", "BallSelection.SelectCar()", "ModeSelection.ModeSeleect(0)"}, "loadingscreen",
       "loadingscreen", "GroundSelection.GroundSeleect(0)"},
  };
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.what);
    GameSession s;
    ASSERT_TRUE(done(s.launch()));
    ASSERT_TRUE(done(harness::walk_to_main_menu(s)));
    for (const std::string& binding : w.taps_before)
      ASSERT_TRUE(done(harness::tap_when_shown(s, binding, 15)));
    ASSERT_TRUE(done(s.wait(0.5)));
    EXPECT_EQ(s.shown(w.shown_while_waiting), true);
    const float early = fill_of(s, w.cover);
    ASSERT_TRUE(done(s.wait(1.5)));
    const float later = fill_of(s, w.cover);
    EXPECT_GT(early, 0);
    EXPECT_GT(later, early + 0.1f) << "the bar stands still";
    EXPECT_LT(later, 1);
    ASSERT_TRUE(done(s.wait_until([&] { return s.can_tap(w.next); }, 15, w.next)));
    EXPECT_EQ(s.shown(w.shown_while_waiting), false) << "still up over the next screen";
  }
}

TEST(LoadingWaits, AWaitOfNoKnownLengthNeverShowsDone) {
  EXPECT_EQ(game::LoadingProgress::progress(0, 0), 0);
  float last = 0;
  for (const float t : {0.5f, 1.5f, 5.0f, 60.0f}) {
    const float p = game::LoadingProgress::progress(t, 0);
    EXPECT_GT(p, last) << t;
    EXPECT_LT(p, 1) << t;
    last = p;
  }
  EXPECT_LT(game::LoadingProgress::progress(1e6f, 0), 0.96f);
  EXPECT_EQ(game::LoadingProgress::progress(6, 4), 1) << "a known wait is full once its time is up";
}

}  // namespace
