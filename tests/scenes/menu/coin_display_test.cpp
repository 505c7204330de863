// Coin displays follow the balance "coins" within a frame, wherever they sit.
#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "scenes/main_menu_scene.h"
#include "scenes/menu/coin_display.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/progress/updatecoins.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

using test_support::done;

TEST(CoinDisplay, ShowsTheBalanceAndOnAResultPanelReadsAsEarnings) {
  test_support::GameSession s;
  ASSERT_TRUE(done(s.load_scene(game::kMainMenuSceneName)));
  platform::Object* menu_display = s.find("coins");
  // Checked before the pointer is dereferenced below.
  ASSERT_TRUE(menu_display);
  EXPECT_TRUE(menu_display->active_in_hierarchy());
  EXPECT_TRUE(menu_display->transform().is_child_of(game::MenuManager::instance->Mainmmeuscreen->transform()));
  const game::updatecoins& plain = *menu_display->get_component<game::updatecoins>();
  // A second display under the same parent, built with the last argument true, so both kinds
  // follow the same balance side by side.
  game::updatecoins& panel =
      game::ui::coin_display(s.engine(), *menu_display->parent(), "earnings", game::ui::Rect::fill(), true);

  // An absent balance reads as "0", and a negative one keeps its sign instead of being clamped.
  const struct {
    std::optional<int> coins;
    const char* shown;
  } cases[] = {{300, "300"}, {1250, "1250"}, {0, "0"}, {std::nullopt, "0"}, {-40, "-40"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    if (c.coins) s.set_pref_int("coins", *c.coins);
    else s.delete_pref("coins");
    // The texts are read only after the session settles, giving both displays time to pick up the
    // changed balance.
    s.settle();
    EXPECT_EQ(plain.coinstext->text, c.shown);
    // The match is exact, including the three spaces after the colon: 1250 reads "Total Earnings :
    // 1250".
    EXPECT_EQ(panel.coinstext->text, std::string("Total Earnings :   ") + c.shown);
  }
}

}  // namespace
