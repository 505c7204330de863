/*
 * Slots are recycled through a free list, and each removal changes the slot's generation, so
 * handles issued before it stop matching.
 */
#include "platform/engine/handle.h"

#include "platform/engine/type_name.h"

namespace platform::detail {

Handle HandleTable::add_slot(Object* o, Component* c) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.object = o;
  s.component = c;
  return {index, s.generation};
}

void HandleTable::remove(Handle h) {
  if (!slot(h)) return;
  Slot& s = slots_[h.index];
  s.object = nullptr;
  s.component = nullptr;
  // Generation 0 means an empty handle, so a wrap past 4294967295 lands on 1. After {3, 1} is
  // removed, slot 3 is next handed out as {3, 2}.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

HandleTable& handles() {
  static HandleTable table;
  return table;
}

void throw_missing(const char* type) {
  throw MissingReference("reference to a missing " + short_type_name(type));
}

}  // namespace platform::detail
