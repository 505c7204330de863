/*
 * Keeps an object's effective active state in step with its own flag, its parent's state and
 * pending destruction, and pushes a change through its components, then its children. It also
 * attaches components and finds them by type name.
 */
#include "platform/engine/object.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_name.h"

namespace platform {

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_active();
}

void Object::hierarchy_changed(bool) { refresh_active(); }

void Object::refresh_active() {
  const Object* p = parent();
  const bool now = active_self_ && (!p || p->active_in_hierarchy_) && !destroy_pending_;
  // Children depend on this object only through active_in_hierarchy_, so an unchanged value ends
  // the walk here.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Indexed because a hook may add a component, and a growing vector would invalidate iterators.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (now) engine_->activate_component(c);
    else engine_->deactivate_component(c);
    if (active_in_hierarchy_ != now) return;  // a hook flipped it back; that call did the rest
  }
  for (std::size_t i = 0; i < transform_.children().size(); ++i) transform_.children()[i]->object().refresh_active();
}

bool Object::survives_loads() const {
  const Object* o = this;
  while (o->parent()) o = o->parent();
  // Only the root's flag counts; keep_across_loads sets it there.
  return o->survives_loads_;
}

Component* Object::find_component(std::string_view type_name) const {
  for (const auto& c : components_)
    if (!c->destroying_ && c->type_name() == type_name) return c.get();
  return nullptr;
}

void Object::attach(std::unique_ptr<Component> c, const char* mangled_type) {
  Component& ref = *c;
  // Filled in first, so the engine registers a component that already knows its object, type name
  // and hooks.
  ref.object_ = this;
  ref.type_name_ = short_type_name(mangled_type);
  ref.type_hooks_ = &engine_->type_hooks_[mangled_type];
  components_.push_back(std::move(c));
  engine_->register_component(ref);
}

}  // namespace platform
