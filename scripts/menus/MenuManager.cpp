#include "scripts/menus/MenuManager.h"

#include "platform/engine/object.h"

namespace game {

MenuManager::MenuManager() {
  publish("ShowLoadingScreenWithBigBanner", &MenuManager::ShowLoadingScreenWithBigBanner);
  publish_field("Mainmmeuscreen", &Mainmmeuscreen);
  publish_field("exitscreen", &exitscreen);
  publish_field("settingscreen", &settingscreen);
  publish_field("BallSelectionScreen", &BallSelectionScreen);
  publish_field("loadingscreen", &loadingscreen);
  publish_field("spinWheelPanel", &spinWheelPanel);
  publish_field("qualityButtonsArray", &qualityButtonsArray);
}

void MenuManager::awake() {
  if (!instance) instance = this;
}

void MenuManager::ShowLoadingScreenWithBigBanner() {
  if (loadingscreen) loadingscreen->set_active(true);
}

}  // namespace game
