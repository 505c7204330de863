#pragma once
#include "platform/engine/component.h"

namespace game {

// A scene marker of the advertising: it only looks whether an ad manager is there.
class ads : public platform::Component {
 public:
  void start() override;
};

}  // namespace game
