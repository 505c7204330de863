/*
 * Leaves the video cutscene, either by bringing the HUD back through UIManager::instance, which
 * must be set by then, or by loading scene 1. Of the three operations only `endvideo` also hides
 * the cutscene object.
 */
#include "scripts/screens/cutscene.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "scripts/screens/UIManager.h"

namespace game {

cutscene::cutscene() {
  publish("skip", &cutscene::skip);
  publish("endvideo", &cutscene::endvideo);
  publish("next", &cutscene::next);
  publish_field("cutscen", &cutscen);
}

void cutscene::start() { instance = this; }

void cutscene::skip() { UIManager::instance->gameMenu->set_active(true); }

void cutscene::endvideo() {
  UIManager& ui = *UIManager::instance;
  ui.gameMenu->set_active(true);
  ui.completetoturiol->set_active(true);
  cutscen->set_active(false);
}

void cutscene::next() { engine().load_scene(1); }

}  // namespace game
