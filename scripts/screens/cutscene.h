#pragma once
#include "platform/engine/component.h"

namespace game {

// Ends a cutscene of the video kind; its operations are bound to buttons and animation ends.
class cutscene : public platform::Component {
 public:
  static inline platform::Ref<cutscene> instance;

  platform::Ref<platform::Object> cutscen;

  cutscene();
  void start() override;
  void skip();
  void endvideo();
  void next();
};

}  // namespace game
