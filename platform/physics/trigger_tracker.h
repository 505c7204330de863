#pragma once
// Inside the physics room only: which collider pairs with a trigger overlap after each step, and
// the entries of the step, each reported once to the components of both objects.
#include "platform/engine/handle.h"

#include <vector>

class btCollisionDispatcher;

namespace platform {

class Collider;
class Engine;

namespace detail {

// Two colliders, the smaller handle first.
struct PairKey {
  Handle a;
  Handle b;
  friend bool operator==(const PairKey&, const PairKey&) = default;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

class TriggerTracker {
 public:
  explicit TriggerTracker(Engine& engine) : engine_(engine) {}

  // Pairs with a trigger whose shapes overlap now (a contact of negative distance); those that did
  // not overlap after the last step are the entries.
  void collect(btCollisionDispatcher& dispatcher);
  // Tells both objects of each entry (and the bodies their colliders move with), the trigger first.
  void dispatch();
  // A collider left the world: its pairs are gone, and meeting again is a new entry.
  void forget(Handle collider);

 private:
  void tell(Collider& self, Collider& other);

  Engine& engine_;
  std::vector<PairKey> overlaps_;  // sorted; trigger pairs overlapping after the last step
  std::vector<PairKey> current_;
  std::vector<PairKey> entered_;
};

}  // namespace detail
}  // namespace platform
