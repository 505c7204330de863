/*
 * Ends the hint by turning UIManager's input object on and hiding tutorial1, whichever published
 * method is called; UIManager::instance, its input and tutorial1 must be set by then.
 */
#include "scripts/screens/NewTutorial.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "scripts/screens/UIManager.h"

namespace game {

NewTutorial::NewTutorial() {
  publish("OnTouch", &NewTutorial::OnTouch);
  publish("TutorialCompleted", &NewTutorial::TutorialCompleted);
  publish_field("tutorial1", &tutorial1);
}

void NewTutorial::OnTouch() {
  platform::log::info("True");
  TutorialCompleted();
}

void NewTutorial::TutorialCompleted() {
  UIManager::instance->input->set_active(true);
  tutorial1->set_active(false);
}

}  // namespace game
