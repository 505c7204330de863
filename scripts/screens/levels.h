#pragma once
#include "platform/engine/component.h"

namespace game {

// Marker of the in-game level list.
class levels : public platform::Component {
 public:
  static inline platform::Ref<levels> instance;

  platform::Ref<platform::Object> start_postion;

  levels();
  void start() override;
};

}  // namespace game
