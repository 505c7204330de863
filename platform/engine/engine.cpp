#include "platform/engine/engine.h"

#include "platform/device/log.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
bool call_later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
constexpr double kMaxFrameDelta = 1.0 / 3.0;

// By index: a hook run inside a system's pass may add a system (the first sound played from a
// trigger report adds the audio system), which would invalidate a range-for.
template <class F>
void each_system(const std::vector<std::unique_ptr<System>>& systems, F f) {
  for (std::size_t i = 0; i < systems.size(); ++i) f(*systems[i]);
}
}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
  // Tear down with hooks so components can save on the way out.
  for (Object* o : objects_)
    if (o && !o->parent() && !o->destroy_pending_) mark_destroy(*o);
  flush_destroyed();
  for (auto& [id, st] : tasks_) {
    if (st->root) st->root.destroy();
    delete st;
  }
}

// ---------------------------------------------------------------- frame

void Engine::frame(double real_now) {
  const double real_dt = first_frame_ ? real_now : std::max(0.0, real_now - last_real_);
  first_frame_ = false;
  last_real_ = real_now;
  ++time_.frame_count_;
  time_.unscaled_delta_ = static_cast<float>(real_dt);
  time_.unscaled_time_ = real_now;
  const double scaled = std::min(real_dt, kMaxFrameDelta) * time_.time_scale_;
  time_.delta_ = static_cast<float>(scaled);
  time_.time_ += scaled;
  time_.scaled_total_ += scaled;

  each_system(systems_, [&](System& s) { s.begin_frame(); });
  run_starts();
  run_fixed_steps();
  run_starts();
  run_updates(Component::kUpdateHook, &Component::update, "update");
  run_tasks();
  run_delayed_calls();
  run_updates(Component::kLateUpdateHook, &Component::late_update, "late_update");
  each_system(systems_, [&](System& s) { s.render(); });

  if (!delayed_destroys_.empty()) {
    auto due = std::stable_partition(delayed_destroys_.begin(), delayed_destroys_.end(),
                                     [&](const DelayedDestroy& d) { return d.due > time_.time_; });
    std::vector<DelayedDestroy> ready(due, delayed_destroys_.end());
    delayed_destroys_.erase(due, delayed_destroys_.end());
    for (const auto& d : ready)
      if (Object* o = detail::handles().object(d.object)) destroy(*o);
  }
  flush_destroyed();
  each_system(systems_, [&](System& s) { s.end_frame(); });
  apply_scene_load();
}

void Engine::run_starts() {
  for (int guard = 0; !start_queue_.empty() && guard < 16; ++guard) {
    std::vector<Handle> queue;
    queue.swap(start_queue_);
    for (Handle h : queue) {
      Component* c = detail::handles().component(h);
      if (!c) continue;
      c->start_queued_ = false;
      if (c->started_ || !c->enable_called_ || c->destroying_) continue;
      c->started_ = true;
      call_hook(*c, "start", [c] { c->start(); });
    }
  }
}

void Engine::run_fixed_steps() {
  const auto owed = static_cast<std::int64_t>(std::floor(time_.scaled_total_ / Time::kFixedDelta + 1e-6));
  std::int64_t steps = owed - time_.fixed_steps_;
  if (steps > max_fixed_steps_per_frame) {
    time_.fixed_steps_ += steps - max_fixed_steps_per_frame;  // drop what cannot be caught up
    steps = max_fixed_steps_per_frame;
  }
  for (std::int64_t i = 0; i < steps; ++i) {
    time_.in_fixed_ = true;
    run_updates(Component::kFixedUpdateHook, &Component::fixed_update, "fixed_update");
    each_system(systems_, [&](System& s) { s.fixed_step(static_cast<float>(Time::kFixedDelta)); });
    each_system(systems_, [&](System& s) { s.after_fixed_step(); });
    time_.in_fixed_ = false;
    ++time_.fixed_steps_;
  }
}

void Engine::run_updates(int list, void (Component::*hook)(), const char* name) {
  const std::vector<Component*>& comps = hook_lists_[list];
  const std::size_t n = comps.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = comps[i];
    if (!c || !c->started_ || !c->enable_called_) continue;
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      log::error("{}.{}: {}", c->type_name(), name, e.what());
    } catch (...) {
      log::error("{}.{}: unknown exception", c->type_name(), name);
    }
  }
}

void Engine::call_hook(Component& c, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::error("{}.{}: {}", c.type_name(), hook, e.what());
  } catch (...) {
    log::error("{}.{}: unknown exception", c.type_name(), hook);
  }
}

void Engine::dispatch_trigger_enter(Object& target, Collider& other) {
  if (!target.active_in_hierarchy() || target.destroy_pending_) return;
  // Disabled components hear triggers too, so they can enable themselves in response.
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (c.destroying_ || !c.awoken_) continue;
    call_hook(c, "on_trigger_enter", [&] { c.on_trigger_enter(other); });
  }
}

// ---------------------------------------------------------------- tasks

void Engine::run_task(detail::TaskState* st) {
  if (st->stopped || !st->root) return;
  st->running = true;
  st->kind = WaitKind::none;
  st->leaf.resume();
  st->running = false;
  if (st->root.done()) {
    if (auto err = st->root.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        log::error("{}.task: {}", st->owner->type_name(), e.what());
      } catch (...) {
        log::error("{}.task: unknown exception", st->owner->type_name());
      }
    }
    finish_task(st);
  } else if (st->stopped) {
    st->stopped = false;  // let finish_task do the teardown now that it is safe
    finish_task(st);
  }
}

void Engine::finish_task(detail::TaskState* st) {
  if (!st->root) return;
  if (st->running) {
    st->stopped = true;  // torn down once it suspends
    return;
  }
  st->root.destroy();
  st->root = {};
  st->stopped = true;
  auto& owned = st->owner->tasks_;
  owned.erase(std::remove(owned.begin(), owned.end(), st), owned.end());
  tasks_.erase(st->id);
  delete st;
}

void Engine::stop_tasks_of(Component& c) {
  auto owned = c.tasks_;
  for (auto* st : owned) finish_task(st);
}

std::size_t Engine::running_tasks() const { return tasks_.size(); }

namespace {
bool wait_later(const auto& a, const auto& b) { return a.until != b.until ? a.until > b.until : a.id > b.id; }
}  // namespace

void Engine::register_wait(detail::TaskState* st) {
  const TimedWait w{st->until, st->id, ++st->wait_serial};
  auto push = [&](std::vector<TimedWait>& heap) {
    heap.push_back(w);
    std::push_heap(heap.begin(), heap.end(), wait_later<TimedWait, TimedWait>);
  };
  switch (st->kind) {
    case WaitKind::scaled: push(scaled_waits_); break;
    case WaitKind::realtime: push(real_waits_); break;
    case WaitKind::next_frame:
    case WaitKind::until: frame_waits_.push_back(w); break;
    case WaitKind::none: break;
  }
}

detail::TaskState* Engine::live_wait(TaskId id, std::uint64_t serial) const {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return nullptr;
  detail::TaskState* st = it->second;
  return st->root && !st->stopped && st->wait_serial == serial ? st : nullptr;
}

void Engine::run_tasks() {
  const auto frame = time_.frame_count_;
  std::vector<TimedWait> ready;
  auto drain = [&](std::vector<TimedWait>& heap, double now) {
    std::vector<TimedWait> keep;
    while (!heap.empty() && heap.front().until <= now + 1e-9) {
      std::pop_heap(heap.begin(), heap.end(), wait_later<TimedWait, TimedWait>);
      const TimedWait w = heap.back();
      heap.pop_back();
      detail::TaskState* st = live_wait(w.id, w.serial);
      if (!st) continue;
      if (st->frame >= frame) keep.push_back(w);  // every wait lasts at least one frame
      else ready.push_back(w);
    }
    for (const auto& w : keep) {
      heap.push_back(w);
      std::push_heap(heap.begin(), heap.end(), wait_later<TimedWait, TimedWait>);
    }
  };
  drain(scaled_waits_, time_.time_);
  drain(real_waits_, time_.unscaled_time_);
  if (!frame_waits_.empty()) {
    std::vector<TimedWait> waits;
    waits.swap(frame_waits_);
    for (const auto& w : waits) {
      detail::TaskState* st = live_wait(w.id, w.serial);
      if (!st) continue;
      if (st->frame >= frame) {
        frame_waits_.push_back(w);
        continue;
      }
      bool go = true;
      if (st->kind == WaitKind::until && st->predicate) {
        try {
          go = st->predicate();
        } catch (const std::exception& e) {
          log::error("{}.task: {}", st->owner->type_name(), e.what());
          finish_task(st);
          continue;
        }
      }
      if (go) ready.push_back(w);
      else frame_waits_.push_back(w);
    }
  }
  // resume in the order the tasks were started
  std::sort(ready.begin(), ready.end(), [](const TimedWait& a, const TimedWait& b) { return a.id < b.id; });
  for (const auto& w : ready)
    if (detail::TaskState* st = live_wait(w.id, w.serial)) run_task(st);
}

// ---------------------------------------------------------------- delayed calls

void Engine::run_delayed_calls() {
  const std::uint64_t limit = next_call_seq_;
  std::vector<DelayedCall> later;
  while (!calls_.empty() && calls_.front().due <= time_.time_ + 1e-9) {
    std::pop_heap(calls_.begin(), calls_.end(), call_later<DelayedCall, DelayedCall>);
    DelayedCall call = std::move(calls_.back());
    calls_.pop_back();
    if (call.cancelled) continue;
    Component* c = detail::handles().component(call.component);
    if (!c || c->destroying_) continue;
    if (call.seq >= limit) {  // made during this phase: next frame at the earliest
      later.push_back(std::move(call));
      continue;
    }
    current_call_ = &call;
    current_call_cancelled_ = false;
    auto fn = call.fn;
    call_hook(*c, call.name.c_str(), [&] { (*fn)(); });
    current_call_ = nullptr;
    if (call.repeat >= 0 && !current_call_cancelled_ && detail::handles().component(call.component)) {
      call.due += std::max(call.repeat, 1e-3);
      call.seq = next_call_seq_++;
      later.push_back(std::move(call));
    }
  }
  for (auto& c : later) {
    calls_.push_back(std::move(c));
    std::push_heap(calls_.begin(), calls_.end(), call_later<DelayedCall, DelayedCall>);
  }
  // drop the calls of destroyed components once they pile up
  if (calls_.size() > 64 && calls_.size() % 64 == 0) {
    auto end = std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) {
      return c.cancelled || !detail::handles().component(c.component);
    });
    if (end != calls_.end()) {
      calls_.erase(end, calls_.end());
      std::make_heap(calls_.begin(), calls_.end(), call_later<DelayedCall, DelayedCall>);
    }
  }
}

// ---------------------------------------------------------------- objects and components

Object& Engine::create_object(std::string name, Object* parent) {
  auto* o = new Object(*this, std::move(name));
  o->handle_ = detail::handles().add(o);
  o->engine_index_ = objects_.size();
  o->scene_serial_ = scene_serial_;
  objects_.push_back(o);
  if (parent) o->transform_.set_parent(&parent->transform(), false);
  return *o;
}

Object& Engine::instantiate(const Template& t, std::optional<Vec3> position, std::optional<Quat> rotation,
                            Object* parent) {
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

void Engine::end_suspend() {
  if (--suspend_depth_ > 0) return;
  std::vector<Handle> list;
  list.swap(suspended_);
  for (Handle h : list) {
    Component* c = detail::handles().component(h);
    if (!c) continue;
    c->live_ = true;
    if (!c->destroying_ && c->object_->active_in_hierarchy()) activate_component(*c);
  }
}

void Engine::register_component(Component& c) {
  c.handle_ = detail::handles().add(&c);
  c.engine_index_ = components_.size();
  components_.push_back(&c);
  for (int l = 0; l < Component::kHookLists; ++l) {
    c.hook_slot_[l] = hook_lists_[l].size();
    c.in_hook_list_[l] = true;
    hook_lists_[l].push_back(&c);
  }
  if (lifecycle_suspended()) {
    suspended_.push_back(c.handle_);
    return;
  }
  c.live_ = true;
  if (c.object_->active_in_hierarchy()) activate_component(c);
}

void Engine::activate_component(Component& c) {
  if (!c.live_ || c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    call_hook(c, "awake", [&] { c.awake(); });
  }
  if (c.enabled_ && !c.enable_called_ && c.object_->active_in_hierarchy() && !c.destroying_) {
    c.enable_called_ = true;
    call_hook(c, "on_enable", [&] { c.on_enable(); });
    queue_start(c);
  }
}

void Engine::deactivate_component(Component& c) {
  if (!c.live_) return;
  stop_tasks_of(c);
  if (c.enable_called_) {
    c.enable_called_ = false;
    call_hook(c, "on_disable", [&] { c.on_disable(); });
  }
}

void Engine::queue_start(Component& c) {
  if (c.started_ || c.start_queued_) return;
  c.start_queued_ = true;
  start_queue_.push_back(c.handle_);
}

void Engine::mark_destroy(Object& o) {
  if (o.destroy_pending_) return;
  o.destroy_pending_ = true;
  for (Transform* ch : o.transform_.children()) mark_destroy(ch->object());
  if (!o.parent() || !o.parent()->destroy_pending_) destroy_queue_.push_back(o.handle_);
}

void Engine::destroy(Object& object, double delay) {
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

void Engine::keep_across_loads(Object& object) {
  Object* o = &object;
  while (o->parent()) o = o->parent();
  o->survives_loads_ = true;
}

void Engine::flush_destroyed() {
  if (in_flush_) return;
  in_flush_ = true;
  bool any = false;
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
  if (hook_lists_dirty_) {
    hook_lists_dirty_ = false;
    for (int l = 0; l < Component::kHookLists; ++l) {
      auto& list = hook_lists_[l];
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
      for (std::size_t i = 0; i < list.size(); ++i) list[i]->hook_slot_[l] = i;
    }
  }
  if (!any) return;
  auto compact = [](auto& vec) {
    vec.erase(std::remove(vec.begin(), vec.end(), nullptr), vec.end());
    for (std::size_t i = 0; i < vec.size(); ++i) vec[i]->engine_index_ = i;
  };
  compact(objects_);
  compact(components_);
}

void Engine::leave_hook_lists(Component& c) {
  for (int l = 0; l < Component::kHookLists; ++l) {
    if (!c.in_hook_list_[l]) continue;
    c.in_hook_list_[l] = false;
    hook_lists_[l][c.hook_slot_[l]] = nullptr;
    hook_lists_dirty_ = true;
  }
}

void Engine::destroy_component_now(Component& c) {
  Object& o = *c.object_;
  deactivate_component(c);
  if (c.awoken_) call_hook(c, "on_destroy", [&] { c.on_destroy(); });
  stop_tasks_of(c);
  detail::handles().remove(c.handle_);
  components_[c.engine_index_] = nullptr;
  leave_hook_lists(c);
  auto& list = o.components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void Engine::destroy_now(Object& o) {
  // hidden first (on_disable, tasks end), then destroyed, children before their parent
  const bool was_active = o.active_in_hierarchy_;
  o.active_in_hierarchy_ = false;
  if (was_active)
    for (std::size_t i = 0; i < o.components_.size(); ++i) deactivate_component(*o.components_[i]);
  while (!o.transform_.children().empty()) {
    Object& child = o.transform_.children().back()->object();
    child.destroy_pending_ = true;
    destroy_now(child);
  }
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    c.destroying_ = true;
    stop_tasks_of(c);
    if (c.awoken_) call_hook(c, "on_destroy", [&] { c.on_destroy(); });
  }
  for (auto& c : o.components_) {
    stop_tasks_of(*c);
    detail::handles().remove(c->handle_);
    components_[c->engine_index_] = nullptr;
    leave_hook_lists(*c);
  }
  o.transform_.detach_from_parent();
  detail::handles().remove(o.handle_);
  objects_[o.engine_index_] = nullptr;
  delete &o;
}

Object* Engine::find(std::string_view name, bool include_inactive) const {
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
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](Object* o) { return o; }));
}

// ---------------------------------------------------------------- scenes

void Engine::set_build_list(std::vector<SceneInfo> scenes) { scenes_ = std::move(scenes); }

int Engine::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Engine::load_scene(std::string_view name) {
  const int i = scene_index(name);
  if (i < 0) {
    log::error("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return false;
  }
  pending_load_ = i;
  return true;
}

bool Engine::load_scene(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log::error("Scene with build index {} couldn't be loaded: the build list has {} scenes", index, scenes_.size());
    return false;
  }
  pending_load_ = index;
  return true;
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(std::string_view name) {
  const int i = scene_index(name);
  if (i < 0) {
    log::error("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return nullptr;
  }
  return load_scene_async(i);
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log::error("Scene with build index {} couldn't be loaded: the build list has {} scenes", index, scenes_.size());
    return nullptr;
  }
  auto load = std::make_shared<AsyncLoad>();
  load->index_ = index;
  load->started_ = time_.unscaled_time_;
  async_loads_.push_back(load);
  return load;
}

void Engine::apply_scene_load() {
  if (pending_load_) {
    const int index = *pending_load_;
    pending_load_.reset();
    replace_scene(index);
  }
  if (async_loads_.empty()) return;
  std::vector<std::shared_ptr<AsyncLoad>> keep;
  std::vector<std::shared_ptr<AsyncLoad>> ready;
  for (auto& l : async_loads_) {
    const double elapsed = time_.unscaled_time_ - l->started_;
    const double span = std::max(async_load_seconds, 1e-6);
    l->progress_ = static_cast<float>(std::min(0.9, 0.9 * elapsed / span));
    if (elapsed >= async_load_seconds && l->allow_scene_activation && ready.empty()) ready.push_back(l);
    else keep.push_back(l);
  }
  async_loads_ = std::move(keep);
  for (auto& l : ready) {
    replace_scene(l->index_);
    l->progress_ = 1;
    l->done_ = true;
  }
}

void Engine::load_scene_now(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log::error("Scene with build index {} couldn't be loaded: the build list has {} scenes", index, scenes_.size());
    return;
  }
  replace_scene(index);
}

void Engine::replace_scene(int index) {
  each_system(systems_, [&](System& s) { s.scene_unloading(); });
  for (Object* o : objects_)
    if (o && !o->parent() && !o->survives_loads_) mark_destroy(*o);
  flush_destroyed();
  active_scene_index_ = index;
  active_scene_name_ = scenes_[static_cast<std::size_t>(index)].name;
  ++scene_serial_;
  begin_suspend();
  try {
    if (scenes_[static_cast<std::size_t>(index)].build) scenes_[static_cast<std::size_t>(index)].build(*this);
  } catch (const std::exception& e) {
    log::error("building scene \"{}\" failed: {}", active_scene_name_, e.what());
  }
  end_suspend();
  each_system(systems_, [&](System& s) { s.scene_loaded(); });
}

}  // namespace platform
