#include "platform/device/log.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "scripts/play/BallControl.h"
#include "tests/scripts/shop_session.h"

#include <fmt/format.h>

namespace {

using shop_test::done;
using shop_test::ShopSession;

// Builds the path of one array element: cell("ballPriceTextArray", 3) gives
// "BallSelection.ballPriceTextArray[3]".
std::string cell(const char* field, int i) { return fmt::format("BallSelection.{}[{}]", field, i); }

TEST(BallShop, TheFirstOpeningGivesTheFirstBallAndOffersTheOthers) {
  ShopSession s;
  ASSERT_TRUE(s.open());
  // The loops over 14 cells here and in the other tests depend on this number; adding a ball means
  // changing them too.
  ASSERT_EQ(s.shop().carModels.size(), 14u);
  EXPECT_EQ(s.pref_int("oneTimeRun"), 1);
  // The key is the name followed directly by the suffix, and the first ball's is the only one.
  EXPECT_EQ(s.key(0), s.ball(0).ballName + "ballUnlockedStatus");
  EXPECT_EQ(s.pref_int(s.key(0)), 1);
  // Looks through the whole store, so a key written for another ball under any name with this
  // suffix is found, not just the expected ones.
  for (const std::string& k : s.store().keys()) {
    if (k.find("ballUnlockedStatus") != std::string::npos) {
      EXPECT_EQ(k, s.key(0));
    }
  }
  EXPECT_EQ(s.text(cell("ballPriceTextArray", 0)), "Free");
  for (int i = 1; i < 14; ++i) {
    EXPECT_EQ(s.text(cell("ballPriceTextArray", i)), std::to_string(s.ball(i).Price)) << i;
    EXPECT_EQ(s.text(cell("ballNameArray", i)), s.ball(i).ballName) << i;
  }
  EXPECT_TRUE(s.active("BallSelection.equipButton"));
  EXPECT_FALSE(s.active("BallSelection.buyButton"));
  EXPECT_FALSE(s.active("BallSelection.PriceBg"));
  EXPECT_EQ(s.event_count("golf_ball_selection_enter"), 1u);

  // The chosen ball is not owned, so the grid swaps its equip button for the buying controls.
  ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(4)")));
  EXPECT_FALSE(s.active("BallSelection.equipButton"));
  EXPECT_TRUE(s.active("BallSelection.buyButton"));
  EXPECT_TRUE(s.active("BallSelection.getnowButton"));
  EXPECT_TRUE(s.active("BallSelection.PriceBg"));
  EXPECT_EQ(s.text("BallSelection.PriceText"), std::to_string(s.ball(4).Price));
  // Choosing a cell saves it at once, without a purchase; that is why a reopened shop can come
  // back on a ball the player does not own.
  EXPECT_EQ(s.pref_int("selectedBall"), 4);
  EXPECT_FLOAT_EQ(s.shop().Accuracy->value(), s.ball(4).Accuracy);
  EXPECT_FLOAT_EQ(s.shop().power->value(), s.ball(4).powerValue);
  EXPECT_EQ(s.shop().selectedBallRenderTextureImage->texture, s.shop().ballRenderTexturesArray[4]);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(s.active(cell("selectedBallImageArray", i)), i == 4) << i;
}

TEST(BallShop, ABallIsBoughtWithItsPriceAndNotWithOneCoinLess) {
  // The two sides of the limit: a balance equal to the price buys and leaves 0, one coin less buys
  // nothing.
  for (const int short_by : {0, 1}) {
    SCOPED_TRACE(short_by);
    ShopSession s;
    ASSERT_TRUE(s.open());
    const int price = s.ball(3).Price;
    s.set_pref_int("coins", price - short_by);
    ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(3)")));
    ASSERT_TRUE(done(s.click("BallSelection.BuyCar()")));
    if (short_by == 0) {
      EXPECT_EQ(s.pref_int("coins"), 0);
      EXPECT_EQ(s.pref_int(s.key(3)), 1);
      EXPECT_EQ(s.text(cell("ballPriceTextArray", 3)), "Buyed");
      EXPECT_TRUE(s.active("BallSelection.equipButton"));
      EXPECT_FALSE(s.active("BallSelection.buyButton"));
      EXPECT_FALSE(s.active("BallSelection.getnowButton"));
      EXPECT_FALSE(s.active("BallSelection.PriceBg"));
      EXPECT_FALSE(s.active("BallSelection.ShopPanel"));
      // Both flags of the ball change along with the saved key, so the rest of this run sees it as
      // owned without reading the store again.
      EXPECT_TRUE(s.ball(3).IsUnlocked);
      EXPECT_FALSE(s.ball(3).locked);
    } else {
      EXPECT_EQ(s.pref_int("coins"), price - 1);
      EXPECT_FALSE(s.store().has(s.key(3)));
      EXPECT_EQ(s.text(cell("ballPriceTextArray", 3)), std::to_string(price));
      // A refused purchase opens the shop panel and leaves the buying controls up.
      EXPECT_TRUE(s.active("BallSelection.ShopPanel"));
      EXPECT_TRUE(s.active("BallSelection.buyButton"));
      // The panel closes by itself: still up after 1.4 s, gone by 1.6 s.
      ASSERT_TRUE(done(s.wait(1.4)));
      EXPECT_TRUE(s.active("BallSelection.ShopPanel"));
      ASSERT_TRUE(done(s.wait(0.2)));
      EXPECT_FALSE(s.active("BallSelection.ShopPanel"));
      EXPECT_EQ(s.pref_int("coins"), price - 1);
    }
  }
}

TEST(BallShop, AnOwnedBallIsNeverChargedAgain) {
  ShopSession s;
  // The key is spelled out, name and suffix, before the shop opens. The check that ball 1 is
  // called Orange keeps it tied to the right ball.
  s.set_pref_int("OrangeballUnlockedStatus", 1);  // bought in an earlier run
  s.set_pref_int("coins", 5000);
  ASSERT_TRUE(s.open());
  ASSERT_EQ(s.ball(1).ballName, "Orange");
  // The pedestal still offers it: `locked` is the asset's, for this run.
  ASSERT_TRUE(done(s.click("BallSelection.onClickNext()")));
  // `BuyButton` and `SelectButton` belong to the pedestal, `buyButton` and `equipButton` to the
  // grid. The names differ only in case or wording, and the two pairs can disagree, as they do
  // here.
  EXPECT_TRUE(s.active("BallSelection.BuyButton"));
  ASSERT_TRUE(done(s.call("BallSelection.SelectedBall(1)")));
  // Called directly, since for an owned ball the grid shows equip and not buy. The purchase
  // routine itself has to refuse the charge and must not rely on its button being hidden.
  ASSERT_TRUE(done(s.call("BallSelection.BuyCar()")));
  EXPECT_EQ(s.pref_int("coins"), 5000);
  // Although nothing is charged, the call brings the pedestal into line with the saved ownership.
  EXPECT_TRUE(s.active("BallSelection.SelectButton"));
  EXPECT_FALSE(s.active("BallSelection.BuyButton"));
  EXPECT_TRUE(s.active("BallSelection.equipButton"));

  // Bought in this run, then bought again.
  ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(2)")));
  ASSERT_TRUE(done(s.click("BallSelection.BuyCar()")));
  const int after_one = 5000 - s.ball(2).Price;
  EXPECT_EQ(s.pref_int("coins"), after_one);
  ASSERT_TRUE(done(s.call("BallSelection.BuyCar()")));
  // The same balance after a second purchase in one run: the first set the saved key, and the
  // second takes nothing.
  EXPECT_EQ(s.pref_int("coins"), after_one);
}

TEST(BallShop, AnOwnedBallReadsBoughtAfterARestart) {
  ShopSession s;
  s.set_pref_int("coins", 1000);
  ASSERT_TRUE(s.open());
  ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(5)")));
  ASSERT_TRUE(done(s.click("BallSelection.BuyCar()")));
  // Opening again in the same session keeps the store, so the texts below come from the saved
  // keys.
  ASSERT_TRUE(s.open());
  EXPECT_EQ(s.text(cell("ballPriceTextArray", 0)), "Free");
  EXPECT_EQ(s.text(cell("ballPriceTextArray", 5)), "Buyed");
  EXPECT_EQ(s.text(cell("ballPriceTextArray", 6)), std::to_string(s.ball(6).Price));
  // The grid comes back on the cell chosen last, owned now.
  EXPECT_TRUE(s.active(cell("selectedBallImageArray", 5)));
  EXPECT_TRUE(s.active("BallSelection.equipButton"));
}

TEST(BallShop, TheSavedCellIsShownAgainAndOneOutsideTheGridShowsTheFirst) {
  const struct {
    int stored;
    int shown;
    bool warned;
  } cases[] = {{5, 5, false}, {13, 13, false}, {14, 0, true}, {-1, 0, true}, {999, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ShopSession s;
    s.set_pref_int("selectedBall", c.stored);
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.shop().selected_ball_number(), c.shown);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(s.active(cell("selectedBallImageArray", i)), i == c.shown) << i;
    EXPECT_EQ(s.text("BallSelection.PriceText"), std::to_string(s.ball(c.shown).Price));
    // A number outside the grid is replaced in the store by 0, so the warning does not come back
    // on the next opening.
    EXPECT_EQ(s.pref_int("selectedBall"), c.shown);
    EXPECT_EQ(platform::log::count_containing("names no ball", platform::log::Level::warning), c.warned ? 1u : 0u);
  }
}

TEST(BallShop, ThePedestalWrapsAroundBothEnds) {
  ShopSession s;
  ASSERT_TRUE(s.open());
  // Compares the model's parent with the spawn point of that number; with no model on the pedestal
  // the answer is false.
  const auto on_point = [&](int i) {
    const platform::Object* model = s.shop().pedestal_model();
    return model && model->parent() == s.shop().CarsSpawnPoint[static_cast<std::size_t>(i)].get();
  };
  EXPECT_EQ(game::BallSelection::currentCar, 0);
  EXPECT_TRUE(on_point(0));
  ASSERT_TRUE(done(s.click("BallSelection.onClickPrev()")));
  // One step back from 0 lands on 13, the last of the 14 balls, and one step on from there returns
  // to 0.
  EXPECT_EQ(game::BallSelection::currentCar, 13);
  EXPECT_TRUE(on_point(13));
  EXPECT_TRUE(s.active("BallSelection.BuyButton"));
  EXPECT_EQ(s.text("BallSelection.CarPrice"), std::to_string(s.ball(13).Price));
  ASSERT_TRUE(done(s.click("BallSelection.onClickNext()")));
  EXPECT_EQ(game::BallSelection::currentCar, 0);
  EXPECT_TRUE(on_point(0));
  EXPECT_TRUE(s.active("BallSelection.SelectButton"));
  EXPECT_FALSE(s.active("BallSelection.CarPrice"));
  // One pedestal model at a time: the one shown before is gone.
  std::size_t models = 0;
  // Counts the children of every spawn point, so a model left behind on a point visited earlier
  // would be noticed.
  for (const auto& point : s.shop().CarsSpawnPoint) models += point->transform().child_count();
  EXPECT_EQ(models, 1u);

  ASSERT_TRUE(done(s.call("BallSelection.CharacterPlayer(\"three\")")));
  // "three" selects index 2, since the balls are numbered from 0. The later "five" is not acted
  // on: the index and even the model object stay the same, so nothing was spawned anew.
  EXPECT_EQ(game::BallSelection::currentCar, 2);
  const platform::Object* kept = s.shop().pedestal_model();
  ASSERT_TRUE(done(s.call("BallSelection.CharacterPlayer(\"five\")")));
  EXPECT_EQ(game::BallSelection::currentCar, 2);
  EXPECT_EQ(s.shop().pedestal_model(), kept);
}

TEST(BallShop, EquippingLogsOneEventAndHandsOverToTheModePanel) {
  ShopSession s;
  s.set_pref_int("coins", 300);
  ASSERT_TRUE(s.open());
  ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(1)")));
  ASSERT_TRUE(done(s.click("BallSelection.BuyCar()")));
  ASSERT_TRUE(done(s.click("BallSelection.SelectCar()")));
  EXPECT_EQ(s.event_count("golf_ball_selection_1"), 1u);
  EXPECT_EQ(s.log_count("golf_ball_selection_1"), 1u);
  EXPECT_EQ(game::BallSelection::currentCar, 1);
  EXPECT_TRUE(s.ball(1).Selected);
  EXPECT_FALSE(s.active("spwwwn"));
  // The hand-over to the mode panel is not immediate, so the panels are checked only after a short
  // wait.
  ASSERT_TRUE(done(s.wait(0.1)));
  EXPECT_TRUE(s.active("BallSelection.spwwwn"));
  EXPECT_TRUE(s.active("BallSelection.Mode_Panel"));
  EXPECT_FALSE(s.active("BallSelection"));
  // Counted again after the hand-over, which must not log the selection a second time.
  EXPECT_EQ(s.event_count("golf_ball_selection_1"), 1u);
  EXPECT_EQ(s.event_count("ground_selection_enter"), 1u);
}

TEST(BallShop, TheUpgradeComparesTheBalance) {
  const struct {
    const char* what;
    int coins;        // the balance, in upgrade prices
    int other_coins;  // the key "Coins", which nothing else writes
    bool enough;
  } cases[] = {
      {"a balance of ten prices", 10, 0, true},
      {"a balance of the price", 1, 0, true},
      {"a balance short of the price", 0, 0, false},
      {"only the other key holds coins", 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShopSession s;
    ASSERT_TRUE(s.open());
    const int price = s.ball(0).upgradePrice;
    ASSERT_GT(price, 0);
    const int balance = c.coins == 0 ? price - 1 : c.coins * price;
    s.set_pref_int("coins", balance);
    if (c.other_coins) s.set_pref_int("Coins", c.other_coins * price);
    const platform::Object* model = s.shop().pedestal_model();
    ASSERT_TRUE(model);
    ASSERT_TRUE(done(s.click("BallSelection.Uprade()")));
    EXPECT_EQ(s.pref_int("coins"), balance);
    EXPECT_EQ(s.active("BallSelection.ShopPanel"), !c.enough);
    EXPECT_EQ(s.pref_int("upgadeShip"), c.enough ? std::optional<int>(1) : std::nullopt);
    EXPECT_EQ(s.shop().pedestal_model() != nullptr, !c.enough);
  }
}

TEST(BallShop, TheRewardedUnlockOwnsTheChosenBallWithoutCoins) {
  ShopSession s;
  s.set_pref_int("coins", 40);
  ASSERT_TRUE(s.open());
  ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(9)")));
  // Acts on the cell chosen just before, so SelectedBall has to come first. It writes the same key
  // and text as a purchase, but 40 coins stay 40.
  ASSERT_TRUE(done(s.call("BallSelection.UnLOCKgunship()")));
  EXPECT_EQ(s.pref_int("coins"), 40);
  EXPECT_EQ(s.pref_int(s.key(9)), 1);
  EXPECT_EQ(s.text(cell("ballPriceTextArray", 9)), "Buyed");
  EXPECT_EQ(platform::log::count_containing("Bought by me ", platform::log::Level::warning), 1u);
}

TEST(BallShop, TheBigBannerHolderShowsAfterTheShopOpens) {
  ShopSession s;
  ASSERT_TRUE(s.open());
  EXPECT_FALSE(s.active("BallSelection.BigbannerPanel"));
  // Just past the holder's delay of 1.5 s.
  ASSERT_TRUE(done(s.wait(1.55)));
  EXPECT_TRUE(s.active("BallSelection.BigbannerPanel"));
  EXPECT_EQ(platform::log::count_containing("disabled here ", platform::log::Level::warning), 1u);
}

// The holders' delayed shows used to outlive their screens: left within the delay, a holder came
// up by itself later, and the big banner with it the moment its screen opened again.
TEST(BallShop, AScreenLeftWithinTheDelayKeepsItsBigBannerHolderDown) {
  const struct {
    const char* screen;
    const char* holder;
    double delay;
  } cases[] = {
      {"MenuManager.BallSelectionScreen", "BallSelection.BigbannerPanel", 1.5},
      {"BallSelection.Mode_Panel", "ModeSelection.bigbanner", 1},
      {"ModeSelection.groundpanel", "GroundSelection.bigbanner", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    ShopSession s;
    // Switched on before the screens, because an object under an inactive parent does not become
    // active in the hierarchy; the assertion further down confirms that the screen really shows.
    ASSERT_TRUE(s.open());
    // The mode and ground panels open over the shop's spwwwn.
    if (platform::Object* over = s.find("BallSelection.spwwwn")) over->set_active(true);
    platform::Object* screen = s.find(c.screen);
    ASSERT_TRUE(screen);
    screen->set_active(true);
    ASSERT_TRUE(screen->active_in_hierarchy());
    // Leaves halfway through the delay, then waits longer than a full one. For 1.5 s that is 0.75
    // s open and 2 s closed, so a show still pending would have happened by now.
    ASSERT_TRUE(done(s.wait(c.delay / 2)));
    screen->set_active(false);
    ASSERT_TRUE(done(s.wait(c.delay + 0.5)));
    platform::Object* holder = s.find(c.holder);
    ASSERT_TRUE(holder);
    // The holder's own flag is read, since with its screen off it would count as inactive in the
    // hierarchy whatever the flag says.
    EXPECT_FALSE(holder->active_self());
    // Opened again, it waits its full delay once more.
    screen->set_active(true);
    // For a delay of 1.5 s the holder is still down at 1.3 s and up by 1.7 s. If the earlier 0.75
    // s were credited, it would already show at the first check.
    ASSERT_TRUE(done(s.wait(c.delay - 0.2)));
    EXPECT_FALSE(holder->active_self());
    ASSERT_TRUE(done(s.wait(0.4)));
    EXPECT_TRUE(holder->active_self());
  }
}

}  // namespace
