/*
 * Drives each frame in a fixed order and decides when components get their hooks. A registered
 * component joins the per-frame hook lists, then is activated: awake once, on_enable at each
 * enabling, and start from a queue before its first update. Components built under suspension wait
 * in suspended_ until the outermost end_suspend. Hooks may create, disable or destroy components
 * at any point, so queues hold handles, lists are walked by index, and flags are set before the
 * hook they guard.
 */
#include "platform/engine/engine.h"

#include "platform/device/log.h"
#include "platform/engine/hook_call.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Caps the scaled time of one frame: a 2 s stall at time scale 1 moves scaled time by a third of a
// second, while unscaled time gets the full 2 s.
constexpr double kMaxFrameDelta = 1.0 / 3.0;

}  // namespace

namespace detail {
void log_hook_error(const Component& c, std::string_view hook, const char* what) {
  ++c.engine().hook_errors_;
  log::error("{}.{}: {}", c.type_name(), hook, what);
}
}  // namespace detail

Engine::Engine() = default;

Engine::~Engine() {
  // Tear down with hooks so components can save on the way out.
  for (Object* o : objects_)
    if (o && !o->parent() && !o->destroy_pending_) mark_destroy(*o);
  flush_destroyed();
}

// ---------------------------------------------------------------- frame

void Engine::frame(double real_now) {
  // The first frame counts from clock zero, and a clock that steps back gives 0 rather than
  // negative time.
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

  each_system([&](System& s) { s.begin_frame(); });
  run_starts();
  run_fixed_steps();
  // Run again for components enabled during the fixed steps, so they start before this frame's
  // update; run_updates skips those not started.
  run_starts();
  run_updates(Component::kUpdateHook, &Component::update, "update");
  tasks_.resume_due();
  calls_.serve(time_.time_);
  run_updates(Component::kLateUpdateHook, &Component::late_update, "late_update");
  each_system([&](System& s) { s.render(); });
  run_delayed_destroys();
  flush_destroyed();
  each_system([&](System& s) { s.end_frame(); });
  apply_scene_load();
}

void Engine::run_fixed_steps() {
  // Steps owed come from the running total, so no remainder is carried between frames; 1e-6 keeps
  // rounding from losing a step that is just due.
  const auto owed = static_cast<std::int64_t>(std::floor(time_.scaled_total_ / Time::kFixedDelta + 1e-6));
  std::int64_t steps = owed - time_.fixed_steps_;
  if (steps > max_fixed_steps_per_frame) {
    // With 112 owed, 100 done and a limit of 8, the count jumps by 4 to 104 and the 8 steps run
    // bring it to 112.
    time_.fixed_steps_ += steps - max_fixed_steps_per_frame;  // drop what cannot be caught up
    steps = max_fixed_steps_per_frame;
  }
  for (std::int64_t i = 0; i < steps; ++i) {
    time_.in_fixed_ = true;
    run_updates(Component::kFixedUpdateHook, &Component::fixed_update, "fixed_update");
    each_system([&](System& s) { s.fixed_step(static_cast<float>(Time::kFixedDelta)); });
    each_system([&](System& s) { s.after_fixed_step(); });
    time_.in_fixed_ = false;
    ++time_.fixed_steps_;
  }
}

// ---------------------------------------------------------------- hook dispatch

void Engine::run_starts() {
  // A start hook may enable more components, which go into the emptied queue for the next round.
  // After 16 rounds the rest wait for the next call, so a chain of starts cannot hang the frame.
  for (int guard = 0; !start_queue_.empty() && guard < 16; ++guard) {
    std::vector<Handle> queue;
    queue.swap(start_queue_);
    for (Handle h : queue) {
      Component* c = detail::handles().component(h);
      if (!c) continue;
      // Cleared before the checks, so a component disabled before its start can be queued again
      // when it is next enabled.
      c->start_queued_ = false;
      if (c->started_ || !c->enable_called_ || c->destroying_) continue;
      c->started_ = true;
      call_logged(*c, "start", [c] { c->start(); });
    }
  }
}

void Engine::run_updates(int list, void (Component::*hook)(), const char* name) {
  const std::vector<Component*>& comps = hook_lists_[list];
  // The count is taken once, so components added by a hook wait for the next pass. Dropped entries
  // turn null in place, which keeps the indices steady.
  const std::size_t n = comps.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = comps[i];
    if (!c) continue;
    if (!c->started_ || !c->enable_called_) {
      // A hidden component of a type known to leave this hook as the base one never needs it.
      if (c->type_hooks_->lacks[list]) drop_hook(*c, list);
      continue;
    }
    call_logged(*c, name, [&] { (c->*hook)(); });
  }
}

void Engine::dispatch_trigger_enter(Object& target, Collider& other) {
  if (!target.active_in_hierarchy() || target.destroy_pending_) return;
  // Disabled components hear triggers too, so they can enable themselves in response.
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (c.destroying_ || !c.awoken_) continue;
    call_logged(c, "on_trigger_enter", [&] { c.on_trigger_enter(other); });
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::register_component(Component& c) {
  // Comes first, because the suspended list and the start queue refer to the component by this
  // handle.
  c.handle_ = detail::handles().add(&c);
  c.engine_index_ = components_.size();
  components_.push_back(&c);
  for (int l = 0; l < Component::kHookLists; ++l) {
    if (c.type_hooks_->lacks[l]) continue;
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

void Engine::end_suspend() {
  if (--suspend_depth_ > 0) return;
  std::vector<Handle> list;
  // Swapped out first, since an awake run below may build a template and so fill and end a
  // suspension of its own.
  list.swap(suspended_);
  for (Handle h : list) {
    Component* c = detail::handles().component(h);
    if (!c) continue;
    c->live_ = true;
    if (!c->destroying_ && c->object_->active_in_hierarchy()) activate_component(*c);
  }
}

void Engine::activate_component(Component& c) {
  if (!c.live_ || c.destroying_) return;
  if (!c.awoken_) {
    // Awake runs even when the component is disabled, as long as its object is shown.
    c.awoken_ = true;
    call_logged(c, "awake", [&] { c.awake(); });
  }
  // Checked after awake, which may have disabled, hidden or destroyed the component.
  if (c.enabled_ && !c.enable_called_ && c.object_->active_in_hierarchy() && !c.destroying_) {
    // Set before the hook, so disabling itself inside on_enable still brings a matching
    // on_disable.
    c.enable_called_ = true;
    call_logged(c, "on_enable", [&] { c.on_enable(); });
    queue_start(c);
  }
}

void Engine::deactivate_component(Component& c) {
  if (!c.live_) return;
  // Hiding stops tasks; set_enabled(false) goes straight to call_on_disable and leaves them
  // running.
  tasks_.stop_all(c);
  call_on_disable(c);
}

void Engine::call_on_disable(Component& c) {
  if (!c.enable_called_) return;
  c.enable_called_ = false;
  call_logged(c, "on_disable", [&] { c.on_disable(); });
}

void Engine::call_on_destroy(Component& c) {
  c.destroying_ = true;
  tasks_.stop_all(c);
  // A component that was never awoken gets no on_destroy.
  if (c.awoken_) call_logged(c, "on_destroy", [&] { c.on_destroy(); });
}

void Engine::queue_start(Component& c) {
  if (c.started_ || c.start_queued_) return;
  c.start_queued_ = true;
  start_queue_.push_back(c.handle_);
}

void Engine::drop_hook(Component& c, int list) {
  if (!c.in_hook_list_[list]) return;
  c.in_hook_list_[list] = false;
  // Nulled, not erased: run_updates may be walking this list, and the other components' slots must
  // stay valid.
  hook_lists_[list][c.hook_slot_[list]] = nullptr;
  hook_lists_dirty_ = true;
}

}  // namespace platform
