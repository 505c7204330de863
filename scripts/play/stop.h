#pragma once
#include "platform/engine/component.h"

namespace game {

// Holds a course's opening cutscene, shown until the player confirms it once ("cutscene").
class stop : public platform::Component {
 public:
  static inline platform::Ref<stop> instance;

  platform::Ref<platform::Object> cutscene;

  stop();
  void start() override;
};

}  // namespace game
