#include "harness/menu_walk.h"

#include "scenes/gameplay_scene.h"
#include "scenes/main_menu_scene.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace harness {

namespace {

// The start-up road takes about twelve seconds, the loading screen after the notice four.
constexpr double kRoadTimeout = 30;
// The ball shop comes 4.3 s after Play, the ground panel 6 s after the mode.
constexpr double kPanelTimeout = 15;
// The main menu must stay free this long before Play is tapped: some panels open a little late.
constexpr int kQuietFrames = 30;
// A button must hold still this long before it is tapped: panels grow in, and a finger lifted
// off a button that moved away from it clicks nothing.
constexpr int kSteadyFrames = 3;

constexpr const char* kAccept = "Splash.Accept_btn_click()";
constexpr const char* kPlay = "MenuManager.PlayBtnClick()";
constexpr const char* kFirstLevel = "UIManager.levels(0)";

// What a player taps to get a panel out of the way of the main menu, in the order tried: the
// profile's OK, the wheel's and the calendar's X, and when the calendar offers no X, its claim
// and then the claim's OK.
constexpr const char* kMenuDismiss[] = {
    "Avatar.ContinueAvatar", "spintimer.CloseSpinner()", "Mainmenu.CloseDailyreward",
    "DailyRewardNew.CloseReward", "DailyRewardNew.onCalim",
};

// Counts the frames the same button has stood at the same place.
struct Steadiness {
  std::string binding;
  platform::Vec2 at{0};
  int frames = 0;

  // Whether it has stood still long enough.
  bool seen(std::string_view b, platform::Vec2 p) {
    if (b == binding && p == at) {
      ++frames;
    } else {
      binding = b;
      at = p;
      frames = 1;
    }
    return frames >= kSteadyFrames;
  }
  void reset() { *this = {}; }
};

}  // namespace

Step tap_when_shown(Session& s, std::string_view binding, double timeout) {
  Steadiness steady;
  auto ready = [&] {
    const auto at = s.tap_point(binding);
    if (!at) steady.reset();
    return at && steady.seen(binding, *at);
  };
  if (Step st = s.wait_until(ready, timeout, fmt::format("a button bound to {}", binding)); !st) return st;
  return s.tap(binding);
}

Step walk_to_main_menu(Session& s) {
  const Session::Deadline give_up = s.deadline(kRoadTimeout);
  auto late = [&] { return s.passed(give_up); };
  // A later launch shows no notice.
  while (s.scene() != game::kMainMenuSceneName) {
    if (late()) return Step::fail(fmt::format("the main menu did not come within {} s", kRoadTimeout));
    if (s.can_tap(kAccept)) {
      if (Step st = s.tap(kAccept); !st) return st;
      continue;
    }
    s.runtime().step();
  }
  int quiet = 0;
  Steadiness steady;
  while (quiet < kQuietFrames) {
    if (late()) return Step::fail(fmt::format("the main menu's Play button was not free within {} s", kRoadTimeout));
    const char* panel = nullptr;
    std::optional<platform::Vec2> at;
    for (const char* binding : kMenuDismiss)
      if ((at = s.tap_point(binding))) {
        panel = binding;
        break;
      }
    if (panel) {
      quiet = 0;
      if (steady.seen(panel, *at)) {
        if (Step st = s.tap(panel); !st) return st;
        steady.reset();
        continue;
      }
    } else {
      steady.reset();
      quiet = s.can_tap(kPlay) ? quiet + 1 : 0;
    }
    s.runtime().step();
  }
  return Step::done();
}

Step walk_to_level_list(Session& s, const MenuChoices& c) {
  if (s.scene() != game::kMainMenuSceneName) return Step::fail(fmt::format("not on the main menu but on \"{}\"", s.scene()));
  const std::string steps[] = {
      kPlay,
      fmt::format("BallSelection.SelectedBall({})", c.ball),
      "BallSelection.SelectCar()",
      fmt::format("ModeSelection.ModeSeleect({})", c.mode),
      fmt::format("GroundSelection.GroundSeleect({})", c.ground),
  };
  for (const std::string& binding : steps)
    if (Step st = tap_when_shown(s, binding, kPanelTimeout); !st) return st;
  if (Step st = s.wait_until_scene(game::kGameplaySceneName, kPanelTimeout); !st) return st;
  return s.wait_until([&] { return s.can_tap(kFirstLevel); }, kPanelTimeout, "the level list");
}

Step launch_to_level_list(Session& s, const MenuChoices& c) {
  if (Step st = s.launch(); !st) return st;
  if (Step st = walk_to_main_menu(s); !st) return st;
  return walk_to_level_list(s, c);
}

}  // namespace harness
