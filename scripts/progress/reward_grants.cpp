/*
 * Pays out a rewarded video: the id picks a case that credits saved coins or calls the screen that
 * owns the reward, and may then show or hide panels. Balances live in the store, while screens are
 * reached through their static instances and skipped when null. Only the level payout needs the
 * live level flow, because its amount comes from the level records. Ids without a case do nothing.
 */
#include "scripts/progress/reward_grants.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "scripts/menus/LevelSelection.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/LevelManager.h"
#include "scripts/progress/BallSelection.h"
#include "scripts/progress/spintimer.h"
#include "scripts/progress/updatecoins.h"
#include "scripts/screens/UIManager.h"

#include <string>

namespace game {

namespace {

constexpr int kVideoCoins = 500;
constexpr int kBonusCoins = 50;

// Reads, adds and writes back; a key not yet stored counts as 0, so a first payment of 500 gives a
// balance of 500.
void add(platform::Engine& e, const char* key, int amount) {
  platform::Store& store = platform::Store::of(e);
  store.set_int(key, store.get_int(key, 0) + amount);
}

void set_shown(const platform::Ref<platform::Object>& o, bool shown) {
  if (platform::Object* p = o.get()) p->set_active(shown);
}

// The complete panel's offer pays the level just finished once more; the level flow has already
// moved the index on to the next one.
void double_reward(platform::Engine& e, const RewardPanels& panels) {
  LevelManager* lm = LevelManager::instance.get();
  GameManager* gm = GameManager::singleton.get();
  if (!lm || !gm) {
    platform::log::warning("RewardManager: no level flow in this scene, no double reward");
    return;
  }
  // With currentLevelIndex already at 3, the finished level is 2; an index of 0 gives -1 and is
  // turned away below.
  const int finished = gm->currentLevelIndex - 1;
  if (finished < 0 || finished >= static_cast<int>(lm->levelDatas.size())) {
    // Index 0 means no level was completed here: there is nothing to double.
    platform::log::warning("RewardManager: no completed level at index {}, no double reward", finished);
    return;
  }
  const int reward = lm->levelDatas[static_cast<std::size_t>(finished)].levelreward;
  add(e, "coins", reward);
  // Only the label is doubled: a levelreward of 200 adds 200 here, on top of the level's own
  // payment, and shows 400.
  if (UIManager* ui = UIManager::instance.get())
    if (platform::Text* t = ui->levelcoins.get()) t->text = updatecoins::kPanelPrefix + std::to_string(2 * reward);
  // Reached only after paying; the early returns above leave the offer on screen.
  set_shown(panels.doubelreward, false);
}

}  // namespace

void apply_reward_grant(platform::Engine& e, int id, RewardChannel channel, const RewardPanels& panels) {
  switch (id) {
    case 0:
      add(e, "coins", kVideoCoins);
      if (LevelSelection* s = LevelSelection::instance.get()) set_shown(s->AlertPanel, false);
      break;
    case 1:
      if (LevelSelection* s = LevelSelection::instance.get()) s->LevelsUnlock();
      break;
    case 2:
      add(e, "coins", kVideoCoins);
      if (BallSelection* shop = BallSelection::instances.get()) set_shown(shop->buypanel, false);
      if (MenuManager* menu = MenuManager::instance.get()) set_shown(menu->BallSelectionScreen, true);
      break;
    case 3:
      if (BallSelection* shop = BallSelection::instances.get()) shop->UnLOCKgunship();
      platform::log::warning("i am in the 3rd Case ");
      break;
    case 4:
      add(e, "coins", kVideoCoins);
      set_shown(panels.rewardpanel, false);
      break;
    case 5:
      double_reward(e, panels);
      break;
    case 7:
      if (spintimer* wheel = spintimer::instance.get()) wheel->watchtospin();
      break;
    case 16:
      // TotalCoins is a separate key from coins, so an updatecoins display does not show this
      // bonus.
      if (channel == RewardChannel::mediation) add(e, "TotalCoins", kBonusCoins);
      break;
    default:
      break;
  }
}

}  // namespace game
