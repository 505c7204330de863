#pragma once
// A player's session in the main menu with the ball shop shown, as the Play button leaves it.
#include "platform/engine/object.h"
#include "scripts/progress/BallSelection.h"
#include "tests/support/game_session.h"

namespace shop_test {

using test_support::done;

class ShopSession : public test_support::GameSession {
 public:
  // Opens the main menu and shows MenuManager's BallSelectionScreen; the shop starts with it.
  ::testing::AssertionResult open() {
    if (const auto st = load_scene("main menu"); !st) return ::testing::AssertionFailure() << st.error;
    std::string why;
    platform::Object* screen = find("MenuManager.BallSelectionScreen", &why);
    if (!screen) return ::testing::AssertionFailure() << why;
    screen->set_active(true);
    settle();
    if (!game::BallSelection::instances) return ::testing::AssertionFailure() << "the shop did not start";
    return ::testing::AssertionSuccess();
  }
  game::BallSelection& shop() { return *game::BallSelection::instances; }
  const game::CarsModel& ball(int i) { return shop().carModels.at(static_cast<std::size_t>(i)); }
  std::string key(int i) { return game::BallSelection::unlock_key(ball(i)); }
  bool active(std::string_view object) { return shown(object).value_or(false); }
};

}  // namespace shop_test
