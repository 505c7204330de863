/*
 * Reports the start of play in three calls, using the current level's index; without a relay it
 * does nothing.
 */
#include "scripts/menus/GameMenu.h"

#include "scripts/play/GameManager.h"
#include "scripts/services/events_manager.h"

namespace game {

void GameMenu::start() {
  events_manager* relay = events_manager::instance.get();
  if (!relay) return;
  const int level = GameManager::singleton->currentLevelIndex;
  relay->game_play_enter();
  relay->Gameplay_Start_Event(level);
  relay->level_up_event(level);
}

}  // namespace game
