#pragma once
// What reaches the game from outside between frames, besides the pointer (platform::Input): the
// back key, typed text, the app going to the background, the network, a scenario's settings...
// Those who inject them tell the engine's tap here; a recorder listening there writes them down so
// a replay can inject the same. Nothing listens in a normal run, and a note costs nothing then.
#include "platform/engine/engine.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct OutsideEvent {
  using Arg = std::variant<double, std::string>;
  std::string kind;
  std::vector<Arg> args;
};

class OutsideEvents : public System {
 public:
  // Set by whoever records; empty: nobody listens.
  std::function<void(const OutsideEvent&)> listener;
};

// Tells the engine's listener, if there is one.
void note_outside(Engine& engine, OutsideEvent event);

}  // namespace platform
