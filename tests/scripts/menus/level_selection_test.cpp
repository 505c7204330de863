// The level-selection panel of the gameplay scene's level list: which levels are open, the unlock
// offer, and the loading panel of a chosen level.
#include "tests/scripts/gameplay_fixture.h"

#include "platform/ui/button.h"
#include "scripts/menus/LevelSelection.h"
#include "scripts/progress/RewardManagerMediation.h"
#include "scripts/progress/updatecoins.h"
#include "scripts/screens/OnSceneLoading.h"

#include <optional>

namespace {

using namespace gameplay_test;
using game::GameStatus;
using game::LevelSelection;

constexpr int kLevels = 20;

LevelSelection& selection() { return *LevelSelection::instance; }

bool shown_at(const std::vector<platform::Ref<Object>>& list, int i) {
  return list.at(static_cast<std::size_t>(i))->active_in_hierarchy();
}

// Shown on the offer (which may itself be closed) and interactable.
bool video_usable(int k) {
  const Object& o = *selection().videorewardedbtn.at(static_cast<std::size_t>(k));
  return o.active_self() && o.get_component<platform::Button>()->interactable;
}

// The list as a player with this many levels unlocked finds it; absent: a store without the key.
void open_with(Session& s, std::optional<int> unlocked, int coins = 0) {
  if (unlocked) s.set_pref_int("Levels_golf", *unlocked);
  s.set_pref_int("coins", coins);
  s.open();
}

// Level n open, the glow on `glow` (0: none), the video entry of the next level the only one up.
void expect_list(int unlocked, int glow, std::optional<int> video) {
  for (int j = 1; j <= kLevels; ++j) {
    SCOPED_TRACE(testing::Message() << "level " << j);
    EXPECT_EQ(shown_at(selection().unlocked_level, j), j <= unlocked);
    EXPECT_EQ(shown_at(selection().locked_level, j), j > unlocked);
    EXPECT_EQ(shown_at(selection().glowImage, j), j == glow);
  }
  for (int k = 0; k + 1 < kLevels; ++k) EXPECT_EQ(video_usable(k), video == k) << "video entry " << k;
}

TEST(LevelSelection, ObjectsThatFieldsNameCarryTheFieldsNames) {
  Session s;
  open_with(s, 1);
  for (const auto& field : selection().fields()) {
    const auto objects = field.objects();
    const bool by_level = field.name == "glowImage" || field.name == "unlocked_level" || field.name == "locked_level";
    if (by_level) {
      ASSERT_EQ(objects.size(), static_cast<std::size_t>(LevelSelection::totel_level)) << field.name;
      EXPECT_FALSE(objects[0]) << field.name << ": position 0 is no level";
    }
    if (field.name == "videorewardedbtn") {
      ASSERT_EQ(objects.size(), static_cast<std::size_t>(kLevels - 1));
    }
    const bool list = by_level || field.name == "videorewardedbtn";
    for (std::size_t i = by_level ? 1 : 0; i < objects.size(); ++i) {
      ASSERT_TRUE(objects[i]) << field.name << "[" << i << "]";
      EXPECT_EQ(objects[i]->name(), list ? field.name + "[" + std::to_string(i) + "]" : field.name);
    }
  }
  // Outside the list, which starting a level hides.
  EXPECT_FALSE(selection().loadingpanel->transform().is_child_of(s.ui().mainMenu->transform()));
  EXPECT_TRUE(selection().loadingpanel->get_component<game::OnSceneLoading>());
}

TEST(LevelSelection, OpensTheUnlockedLevelsAndMarksTheHighest) {
  const struct {
    std::optional<int> stored;
    int unlocked;
    std::optional<int> video;  // the entry of the next level
  } cases[] = {
      {1, 1, 0},
      {7, 7, 6},
      {19, 19, 18},
      {20, 20, std::nullopt},
      {std::nullopt, 0, std::nullopt},  // never through the main menu: nothing is open
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Levels_golf " << c.stored.value_or(-1));
    Session s;
    open_with(s, c.stored);
    ASSERT_EQ(LevelSelection::instance.get(), s.e.find_objects_of_type<LevelSelection>(true).front());
    EXPECT_EQ(selection().temp, c.unlocked);
    expect_list(c.unlocked, c.unlocked, c.video);
    EXPECT_EQ(platform::log::count_containing("total_level:" + std::to_string(c.unlocked)), 1u);
    EXPECT_EQ(s.event_count("level_selection_enter"), 1u);
    EXPECT_EQ(platform::log::count_containing("no video unlock", platform::log::Level::warning), c.stored ? 0u : 1u);
    // Only the open levels can be started.
    for (int i = 0; i < kLevels; ++i)
      EXPECT_EQ(s.can_tap("UIManager.levels(" + std::to_string(i) + ")"), i < c.unlocked) << "index " << i;
  }
}

TEST(LevelSelection, ALockedLevelOpensTheOfferAndDoesNotStart) {
  Session s;
  open_with(s, 1, 250);
  EXPECT_FALSE(s.click("UIManager.levels(1)"));
  ASSERT_TRUE(done(s.tap("LevelSelection.showAlertPanel")));
  EXPECT_TRUE(s.shown(selection().AlertPanel));
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_TRUE(s.shown(s.ui().mainMenu));
  EXPECT_FALSE(game::BallControl::instance);
  // The offer: the balance, the coin price and the video of the next level.
  s.rt.step();
  const auto* balance = selection().AlertPanel->get_component_in_children<game::updatecoins>();
  ASSERT_TRUE(balance);
  EXPECT_EQ(balance->coinstext->text, "250");
  EXPECT_TRUE(s.can_tap("LevelSelection.LevelsUnlockwithcoins"));
  EXPECT_TRUE(s.can_tap("RewardManagerMediation.ShowRewardedAd(1)"));
  // The video only names its reward: the level opens when the ad reports it watched.
  ASSERT_TRUE(done(s.tap("RewardManagerMediation.ShowRewardedAd(1)")));
  EXPECT_EQ(game::RewardManagerMediation::Instance->current_reward_id(), 1);
  EXPECT_EQ(s.store().get_int("Levels_golf"), 1);
  ASSERT_TRUE(done(s.tap("LevelSelection.buttonsound")));  // "Not now"
  EXPECT_FALSE(s.shown(selection().AlertPanel));
}

TEST(LevelSelection, UnlockingWithCoinsTakesThreeHundredOrSaysThereAreTooFew) {
  for (const int coins : {300, 299, 1000}) {
    SCOPED_TRACE(testing::Message() << coins << " coins");
    const bool enough = coins >= 300;
    Session s;
    open_with(s, 3, coins);
    ASSERT_TRUE(done(s.click("LevelSelection.showAlertPanel")));
    ASSERT_TRUE(done(s.click("LevelSelection.LevelsUnlockwithcoins")));
    EXPECT_EQ(s.store().get_int("coins"), enough ? coins - 300 : coins);
    EXPECT_EQ(s.store().get_int("Levels_golf"), enough ? 4 : 3);
    EXPECT_EQ(s.shown(selection().AlertPanel), !enough);
    EXPECT_EQ(s.shown(selection().enoughtext), !enough);
    EXPECT_EQ(platform::log::count_containing("llsd"), enough ? 1u : 0u);
    EXPECT_EQ(selection().temp, enough ? 4 : 3);
    // The entry of the level just unlocked stays up as it was; the next level's comes up too.
    for (int j = 1; j <= kLevels; ++j) {
      EXPECT_EQ(shown_at(selection().unlocked_level, j), j <= selection().temp) << j;
      EXPECT_EQ(shown_at(selection().glowImage, j), j == selection().temp) << j;
    }
    EXPECT_TRUE(video_usable(2));
    EXPECT_EQ(video_usable(3), enough);
    EXPECT_EQ(s.can_tap("UIManager.levels(3)"), enough);
    ASSERT_TRUE(done(s.wait(0.95)));
    EXPECT_EQ(s.shown(selection().enoughtext), !enough);
    ASSERT_TRUE(done(s.wait(0.1)));
    EXPECT_FALSE(s.shown(selection().enoughtext));
  }
}

TEST(LevelSelection, TheFreeUnlockOpensTheNextLevelWithoutCoins) {
  Session s;
  open_with(s, 1, 40);
  selection().showAlertPanel();
  selection().LevelsUnlock();
  EXPECT_EQ(s.store().get_int("Levels_golf"), 2);
  EXPECT_EQ(s.store().get_int("coins"), 40);
  EXPECT_FALSE(s.shown(selection().AlertPanel));
  EXPECT_TRUE(shown_at(selection().unlocked_level, 2));
  EXPECT_TRUE(shown_at(selection().glowImage, 2));
  EXPECT_FALSE(shown_at(selection().glowImage, 1));
  EXPECT_TRUE(video_usable(1));
  // Levels open in order: a locked button further down does not jump the queue.
  ASSERT_TRUE(done(s.click("LevelSelection.showAlertPanel")));
  selection().LevelsUnlock();
  EXPECT_EQ(s.store().get_int("Levels_golf"), 3);
  EXPECT_TRUE(s.can_tap("UIManager.levels(2)"));
  EXPECT_FALSE(s.can_tap("UIManager.levels(3)"));
}

// Past the last level there is nothing to buy: the offer neither unlocks nor charges.
TEST(LevelSelection, WithEveryLevelOpenAnUnlockDoesNothing) {
  for (const bool with_coins : {true, false}) {
    SCOPED_TRACE(with_coins ? "with coins" : "free");
    Session s;
    open_with(s, 20, 1000);
    selection().showAlertPanel();
    if (with_coins) selection().LevelsUnlockwithcoins();
    else selection().LevelsUnlock();
    EXPECT_EQ(s.store().get_int("Levels_golf"), 20);
    EXPECT_EQ(s.store().get_int("coins"), 1000);
    EXPECT_EQ(selection().temp, 20);
    EXPECT_TRUE(shown_at(selection().glowImage, 20));
    EXPECT_FALSE(s.shown(selection().enoughtext));
    EXPECT_EQ(platform::log::count_containing("all 20 levels are unlocked already"), 1u);
    EXPECT_EQ(platform::log::count_containing("llsd"), 0u);
  }
}

TEST(LevelSelection, AChosenLevelStartsUnderTheLoadingPanelWhichThenGoesAway) {
  Session s;
  open_with(s, 2);
  ASSERT_TRUE(done(s.tap("UIManager.levels(1)")));
  const double t0 = s.e.time().time();
  EXPECT_EQ(s.store().get_int("Levels", -1), 1);
  EXPECT_EQ(s.status(), GameStatus::Playing);
  EXPECT_EQ(s.level(), 1);
  EXPECT_FALSE(s.shown(s.ui().mainMenu));
  EXPECT_TRUE(s.shown(selection().loadingpanel));
  // The level list's own panel, not the ad overlay that stood in for it.
  EXPECT_FALSE(s.shown(s.ui().loadingPanel));
  s.run_to(t0 + 4.9);
  EXPECT_TRUE(s.shown(selection().loadingpanel));
  s.run_to(t0 + 5.1);
  EXPECT_FALSE(s.shown(selection().loadingpanel));
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_EQ(s.status(), GameStatus::Playing);
}

}  // namespace
