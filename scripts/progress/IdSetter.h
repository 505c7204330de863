#pragma once
#include "platform/engine/component.h"

namespace game {

// On a reward button of the secondary channel: tells the router which reward the next video pays.
class IdSetter : public platform::Component {
 public:
  int ID = 0;

  IdSetter();
  void GetId();
};

}  // namespace game
