/*
 * Passes enable changes and dropped per-frame hooks on to the engine, and finds published
 * operations and fields by a linear search in which the first entry with the name wins.
 */
#include "platform/engine/component.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <algorithm>

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::drop_hook(int list) {
  // Marks the whole type, so instances registered later skip this list; those already listed leave
  // it at their own turn.
  type_hooks_->lacks[list] = true;
  engine().drop_hook(*this, list);
}

bool Component::is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Only the flag changes here; activate_component reads it once the scene or template is built.
  if (!live_ || destroying_) return;
  if (enabled) {
    if (object_->active_in_hierarchy()) engine().activate_component(*this);
  } else {
    engine().call_on_disable(*this);
  }
}

const Component::Operation* Component::find_operation(std::string_view name) const {
  for (const auto& op : operations_)
    if (op.name == name) return &op;
  return nullptr;
}

void Component::call(std::string_view operation, const Args& args) {
  const Operation* op = find_operation(operation);
  if (!op) throw std::invalid_argument(type_name_ + " has no operation " + std::string(operation));
  op->call(args);
}

Object* Component::field_object(std::string_view name, std::optional<std::size_t> index) const {
  for (const auto& f : fields_) {
    if (f.name != name) continue;
    auto objs = f.objects();
    // Without an index entry 0 is read, so an array field gives its first object.
    const std::size_t i = index.value_or(0);
    return i < objs.size() ? objs[i] : nullptr;
  }
  return nullptr;
}

}  // namespace platform
