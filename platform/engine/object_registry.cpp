// The object registry: creating, instancing, finding and destroying objects and components.
// Destruction is queued and flushed at the end of the frame; the queues hold handles, so a target
// that a hook destroyed on the way is skipped rather than freed twice.
#include "platform/engine/engine.h"

#include <algorithm>

namespace platform {

// The registry holds the raw pointer, and destroy_now deletes it.
Object& Engine::create_object(std::string name, Object* parent) {
  auto* o = new Object(*this, std::move(name));
  // Handle, index and serial are set before parenting, so code triggered by set_parent meets a
  // registered object.
  o->handle_ = detail::handles().add(o);
  o->engine_index_ = objects_.size();
  o->scene_serial_ = scene_serial_;
  objects_.push_back(o);
  if (parent) o->transform_.set_parent(&parent->transform(), false);
  return *o;
}

Object& Engine::instantiate(const Template& t, std::optional<Vec3> position, std::optional<Quat> rotation,
                            Object* parent) {
  // Each begin_suspend needs its end_suspend, also when the build throws. Parent, position and
  // rotation are applied inside the pair, so the object is in place before the suspension ends.
  begin_suspend();
  Object* made = nullptr;
  try {
    made = &t.build(*this);
  } catch (...) {
    end_suspend();
    throw;
  }
  if (parent) made->transform().set_parent(&parent->transform(), false);
  if (position) made->transform().set_position(*position);
  if (rotation) made->transform().set_rotation(*rotation);
  end_suspend();
  return *made;
}

void Engine::keep_across_loads(Object& object) {
  Object* o = &object;
  while (o->parent()) o = o->parent();
  o->survives_loads_ = true;
}

// ---------------------------------------------------------------- finding

Object* Engine::find(std::string_view name, bool include_inactive) const {
  // Entries can be null between a destruction and the compaction at the end of flush_destroyed.
  // The first match in list order wins.
  for (Object* o : objects_)
    if (o && !o->destroy_pending_ && (include_inactive || o->active_in_hierarchy_) && o->name_ == name) return o;
  return nullptr;
}

Object* Engine::find_with_tag(std::string_view tag) const {
  for (Object* o : objects_)
    if (o && !o->destroy_pending_ && o->active_in_hierarchy_ && o->tag_ == tag) return o;
  return nullptr;
}

std::vector<Object*> Engine::find_objects_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (o && !o->destroy_pending_ && o->active_in_hierarchy_ && o->tag_ == tag) out.push_back(o);
  return out;
}

std::vector<Component*> Engine::find_components(std::string_view type_name) const {
  std::vector<Component*> out;
  for (Component* c : components_)
    if (c && !c->destroying_ && c->type_name() == type_name) out.push_back(c);
  return out;
}

std::size_t Engine::object_count() const {
  // Counts objects marked for destruction too, until they are really deleted.
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](Object* o) { return o; }));
}

// ---------------------------------------------------------------- destroying

void Engine::destroy(Object& object, double delay) {
  // Measured on time_.time_: a delay of 2 requested at 10 comes due once the clock reaches 12.
  if (delay > 0) {
    delayed_destroys_.push_back({time_.time_ + delay, object.handle()});
    return;
  }
  mark_destroy(object);
}

void Engine::destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  component_destroy_queue_.push_back(component.handle_);
}

void Engine::mark_destroy(Object& o) {
  if (o.destroy_pending_) return;
  // Set before the recursion, so children find their parent pending and stay out of the queue.
  // Destroying P with child C queues only P, and destroy_now(P) takes C along.
  o.destroy_pending_ = true;
  for (Transform* ch : o.transform_.children()) mark_destroy(ch->object());
  if (!o.parent() || !o.parent()->destroy_pending_) destroy_queue_.push_back(o.handle_);
}

void Engine::run_delayed_destroys() {
  if (delayed_destroys_.empty()) return;
  // Entries still waiting move to the front and due ones to the back, each group keeping its
  // order, so objects due together are destroyed in request order.
  auto due = std::stable_partition(delayed_destroys_.begin(), delayed_destroys_.end(),
                                   [&](const DelayedDestroy& d) { return d.due > time_.time_; });
  std::vector<DelayedDestroy> ready(due, delayed_destroys_.end());
  delayed_destroys_.erase(due, delayed_destroys_.end());
  for (const auto& d : ready)
    if (Object* o = detail::handles().object(d.object)) destroy(*o);
}

void Engine::flush_destroyed() {
  // A nested call returns at once; the outer loop picks up whatever was queued meanwhile.
  if (in_flush_) return;
  in_flush_ = true;
  bool any = false;
  // Destroy hooks can queue further targets, so rounds repeat until both queues are empty.
  // Swapping a queue into a local first keeps those additions from disturbing the iteration.
  while (!destroy_queue_.empty() || !component_destroy_queue_.empty()) {
    any = true;
    std::vector<Handle> comps;
    comps.swap(component_destroy_queue_);
    for (Handle h : comps)
      if (Component* c = detail::handles().component(h)) destroy_component_now(*c);
    std::vector<Handle> objs;
    objs.swap(destroy_queue_);
    for (Handle h : objs)
      if (Object* o = detail::handles().object(h)) destroy_now(*o);
  }
  in_flush_ = false;
  // Squeezes out null entries and renumbers the rest: [A, null, B] becomes [A, B], and B's slot
  // goes from 2 to 1.
  if (hook_lists_dirty_) {
    hook_lists_dirty_ = false;
    for (int l = 0; l < Component::kHookLists; ++l) {
      auto& list = hook_lists_[l];
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
      for (std::size_t i = 0; i < list.size(); ++i) list[i]->hook_slot_[l] = i;
    }
  }
  if (!any) return;
  // Left until the loop is done, because release and destroy_now write through engine_index_,
  // which must not shift while they run.
  auto compact = [](auto& vec) {
    vec.erase(std::remove(vec.begin(), vec.end(), nullptr), vec.end());
    for (std::size_t i = 0; i < vec.size(); ++i) vec[i]->engine_index_ = i;
  };
  compact(objects_);
  compact(components_);
}

void Engine::release(Component& c) {
  tasks_.stop_all(c);
  detail::handles().remove(c.handle_);
  // Nulled, not erased, so the other components' indices stay right.
  components_[c.engine_index_] = nullptr;
  for (int l = 0; l < Component::kHookLists; ++l) drop_hook(c, l);
}

// The order matters: the component is disabled, then told of its destruction while its handle
// still resolves, then released. The final erase frees it, so c is dangling afterwards.
void Engine::destroy_component_now(Component& c) {
  deactivate_component(c);
  call_on_destroy(c);
  release(c);
  std::erase_if(c.object_->components_, [&](const auto& p) { return p.get() == &c; });
}

void Engine::destroy_now(Object& o) {
  // hidden first (on_disable, tasks end), then destroyed, children before their parent
  const bool was_active = o.active_in_hierarchy_;
  // Cleared before the hooks run, so they see the object as inactive.
  o.active_in_hierarchy_ = false;
  if (was_active)
    for (std::size_t i = 0; i < o.components_.size(); ++i) deactivate_component(*o.components_[i]);
  // Each destroy_now(child) detaches the child from this object, which shrinks the list and ends
  // the loop.
  while (!o.transform_.children().empty()) {
    Object& child = o.transform_.children().back()->object();
    // A child parented here after mark_destroy ran does not have the flag yet.
    child.destroy_pending_ = true;
    destroy_now(child);
  }
  for (std::size_t i = 0; i < o.components_.size(); ++i) call_on_destroy(*o.components_[i]);
  // A separate pass, so while any on_destroy hook of this object runs, its sibling components
  // still have their handles.
  for (auto& c : o.components_) release(*c);
  o.transform_.detach_from_parent();
  detail::handles().remove(o.handle_);
  objects_[o.engine_index_] = nullptr;
  // Frees the components as well, through their unique_ptrs.
  delete &o;
}

}  // namespace platform
