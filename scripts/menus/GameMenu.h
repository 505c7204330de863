#pragma once
#include "platform/engine/component.h"

namespace game {

// The gameplay scene's HUD: its start is the start of play, reported to analytics.
class GameMenu : public platform::Component {
 public:
  void start() override;
};

}  // namespace game
