/*
 * Turns Bullet's contact manifolds into a sorted list of overlapping trigger pairs and compares it
 * with the list of the step before; pairs that are new become entries. collect must run after the
 * step and before dispatch, which tells the components. Pairs are held as handles, so a collider
 * destroyed in between is noticed.
 */
#include "platform/physics/trigger_tracker.h"

#include "platform/engine/engine.h"
#include "platform/physics/body_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform::detail {

void TriggerTracker::collect(btCollisionDispatcher& dispatcher) {
  current_.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a->hasContactResponse() && b->hasContactResponse()) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& cp = m->getContactPoint(j);
      // Manifolds also hold points that are near but not yet touching.
      if (cp.getDistance() >= 0) continue;
      Collider* ca = BodyBuilder::collider_of(*a, cp.m_index0);
      Collider* cb = BodyBuilder::collider_of(*b, cp.m_index1);
      if (!ca || !cb || ca == cb) continue;
      PairKey k{ca->handle(), cb->handle()};
      // One fixed order makes A-B and B-A the same key.
      if (k.b < k.a) std::swap(k.a, k.b);
      current_.push_back(k);
    }
  }
  // A pair with several contact points appears several times, and set_difference needs both lists
  // sorted. If overlaps_ holds 1-2 and current_ holds 1-2 and 1-3, only 1-3 is entered.
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
  entered_.clear();
  std::set_difference(current_.begin(), current_.end(), overlaps_.begin(), overlaps_.end(),
                      std::back_inserter(entered_));
  overlaps_.swap(current_);
}

void TriggerTracker::tell(Collider& self, Collider& other) {
  engine_.dispatch_trigger_enter(self.object(), other);
  Rigidbody* rb = self.attached_rigidbody();
  // The body's object hears as well, unless it is the collider's own object, which was told above.
  if (rb && &rb->object() != &self.object()) engine_.dispatch_trigger_enter(rb->object(), other);
}

void TriggerTracker::dispatch() {
  for (const PairKey& k : entered_) {
    auto* a = static_cast<Collider*>(detail::handles().component(k.a));
    auto* b = static_cast<Collider*>(detail::handles().component(k.b));
    // An earlier handler may have destroyed either collider.
    if (!a || !b) continue;
    if (b->is_trigger() && !a->is_trigger()) std::swap(a, b);  // the volume hears first
    tell(*a, *b);
    tell(*b, *a);
  }
  entered_.clear();
}

void TriggerTracker::forget(Handle collider) {
  // Erasing keeps the list sorted, as collect needs. entered_ is not touched, so a handler can
  // remove a collider while dispatch walks it.
  std::erase_if(overlaps_, [&](const PairKey& k) { return k.a == collider || k.b == collider; });
}

}  // namespace platform::detail
