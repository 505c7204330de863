#pragma once
#include "platform/engine/component.h"

namespace game {

// The first-play hint's hook, run on the first aiming drag of an installation.
class NewTutorial : public platform::Component {
 public:
  platform::Ref<platform::Object> tutorial1;  // the hint's graphic

  NewTutorial();
  void OnTouch();
  void TutorialCompleted();
};

}  // namespace game
