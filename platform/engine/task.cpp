#include "platform/engine/task.h"

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace platform {

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  cp.state = parent.promise().state;
  cp.continuation = parent;
  if (cp.state) cp.state->leaf = child;
  return child;
}

void WaitAwaiter::await_suspend(Task::Handle h) noexcept {
  detail::TaskState* st = h.promise().state;
  if (!st) return;
  st->leaf = h;
  st->kind = kind;
  st->predicate = predicate;
  Engine& e = st->owner->engine();
  st->frame = e.time().frame_count();
  if (kind == WaitKind::scaled) st->until = e.time().time() + seconds;
  else if (kind == WaitKind::realtime) st->until = e.time().unscaled_time() + seconds;
  e.register_wait(st);
}

}  // namespace platform
