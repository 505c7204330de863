/*
 * Drives coroutine tasks from start through waits and resumes to teardown. Starting a task runs it
 * to its first wait, where the awaiter stores what it waits for in the TaskState and the scheduler
 * queues an entry; resume_due later picks the due entries and runs their tasks. The state's leaf
 * is the coroutine to resume, so it moves to a child when one is awaited and back when that child
 * ends. Queue entries carry an id and a serial instead of a pointer, so stopping a task need not
 * search the queues.
 */
#include "platform/engine/task.h"

#include "platform/device/log.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/hook_call.h"
#include "platform/engine/object.h"
#include "platform/engine/task_scheduler.h"

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- coroutine plumbing

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // An awaited child passes control straight to its parent. A root has no continuation, so control
  // returns to run(), which then sees root.done().
  if (p.continuation) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  // The child has been suspended since its creation and gets the scheduler state only here.
  // Returning its handle starts it.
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
  st->scheduler->wait(st, seconds);
}

// ---------------------------------------------------------------- the scheduler

namespace detail {

TaskScheduler::~TaskScheduler() {
  for (auto& [id, st] : tasks_) {
    // The root frame holds the Task objects it awaits, so destroying it destroys their child
    // frames too.
    if (st->root) st->root.destroy();
    delete st;
  }
}

TaskId TaskScheduler::start(Component& owner, Task task) {
  Task::Handle h = task.release();
  // An empty task gives 0, which is never a task's id because next_id_ starts at 1.
  if (!h) return 0;
  if (!owner.object().active_in_hierarchy() || owner.destroy_pending()) {
    log::warning("{}: task not started because \"{}\" is inactive", owner.type_name(), owner.object().name());
    h.destroy();
    return 0;
  }
  auto* st = new TaskState;
  st->id = next_id_++;
  st->owner = &owner;
  st->scheduler = this;
  st->root = h;
  st->leaf = h;
  h.promise().state = st;
  owner.tasks_.push_back(st);
  tasks_.emplace(st->id, st);
  // The id is copied first because run() deletes the state if the task finishes without waiting.
  const TaskId id = st->id;
  run(st);
  return id;
}

// Resumes the leaf but tests the root, since only the root's end finishes the task. The running
// flag makes a stop() from inside the task wait until control is back here.
void TaskScheduler::run(TaskState* st) {
  if (st->stopped || !st->root) return;
  st->running = true;
  st->kind = WaitKind::none;
  st->leaf.resume();
  st->running = false;
  if (st->root.done()) {
    if (auto err = st->root.promise().error) call_logged(*st->owner, "task", [&] { std::rethrow_exception(err); });
    stop(st);
  } else if (st->stopped) {
    st->stopped = false;  // stopped while running: the teardown is safe now that it has suspended
    stop(st);
  }
}

void TaskScheduler::stop(TaskState* st) {
  if (!st->root) return;
  // A frame may only be destroyed while suspended, so a task that stops itself is just marked, and
  // run() tears it down.
  if (st->running) {
    st->stopped = true;  // torn down once it suspends
    return;
  }
  st->root.destroy();
  st->root = {};
  st->stopped = true;
  std::erase(st->owner->tasks_, st);
  tasks_.erase(st->id);
  delete st;
}

void TaskScheduler::stop_all(Component& owner) {
  // A copy is walked because stop() erases from owner.tasks_.
  auto owned = owner.tasks_;
  for (auto* st : owned) stop(st);
}

void TaskScheduler::wait(TaskState* st, double seconds) {
  st->frame = time_.frame_count();
  if (st->kind == WaitKind::scaled) st->until = time_.time() + seconds;
  else if (st->kind == WaitKind::realtime) st->until = time_.unscaled_time() + seconds;
  // The new serial makes entries from earlier waits of this task stale. A scaled wait of 0.5 begun
  // at time 2.0 is queued with until 2.5.
  const TimedWait w{st->until, st->id, ++st->wait_serial};
  auto push = [&](std::vector<TimedWait>& heap) {
    heap.push_back(w);
    // Standard heaps keep the largest element in front; wait_later reverses the order so that the
    // earliest deadline is there.
    std::push_heap(heap.begin(), heap.end(), wait_later);
  };
  switch (st->kind) {
    case WaitKind::scaled: push(scaled_waits_); break;
    case WaitKind::realtime: push(real_waits_); break;
    case WaitKind::next_frame:
    case WaitKind::until: frame_waits_.push_back(w); break;
    case WaitKind::none: break;
  }
}

TaskState* TaskScheduler::live_wait(TaskId id, std::uint64_t serial) const {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return nullptr;
  TaskState* st = it->second;
  return st->root && !st->stopped && st->wait_serial == serial ? st : nullptr;
}

// Collects every due wait before running any task, because a resumed task may queue new waits.
void TaskScheduler::resume_due() {
  const auto frame = time_.frame_count();
  std::vector<TimedWait> ready;
  auto drain = [&](std::vector<TimedWait>& heap, double now) {
    std::vector<TimedWait> keep;
    while (!heap.empty() && heap.front().until <= now + 1e-9) {
      std::pop_heap(heap.begin(), heap.end(), wait_later);
      const TimedWait w = heap.back();
      heap.pop_back();
      TaskState* st = live_wait(w.id, w.serial);
      if (!st) continue;
      // Kept entries go back only after the loop, as they are still due and would be popped again
      // without end. A wait(0) begun in frame 7 is kept in frame 7 and resumed in frame 8.
      if (st->frame >= frame) keep.push_back(w);  // every wait lasts at least one frame
      else ready.push_back(w);
    }
    for (const auto& w : keep) {
      heap.push_back(w);
      std::push_heap(heap.begin(), heap.end(), wait_later);
    }
  };
  drain(scaled_waits_, time_.time());
  drain(real_waits_, time_.unscaled_time());
  if (!frame_waits_.empty()) {
    std::vector<TimedWait> waits;
    // Swapping leaves the member empty to receive the entries that must wait on, while the loop
    // walks the old list.
    waits.swap(frame_waits_);
    for (const auto& w : waits) {
      TaskState* st = live_wait(w.id, w.serial);
      if (!st) continue;
      if (st->frame >= frame) {
        frame_waits_.push_back(w);
        continue;
      }
      bool go = true;
      // When call_logged reports failure, the task is stopped instead of being asked again next
      // frame.
      if (st->kind == WaitKind::until && st->predicate &&
          !call_logged(*st->owner, "task", [&] { go = st->predicate(); })) {
        stop(st);
        continue;
      }
      if (go) ready.push_back(w);
      else frame_waits_.push_back(w);
    }
  }
  std::sort(ready.begin(), ready.end(), [](const TimedWait& a, const TimedWait& b) { return a.id < b.id; });
  // Looked up again because a task resumed earlier in this loop may have stopped this one.
  for (const auto& w : ready)
    if (TaskState* st = live_wait(w.id, w.serial)) run(st);
}

}  // namespace detail

// ---------------------------------------------------------------- a component's side

TaskId Component::start_task(Task task) { return engine().tasks().start(*this, std::move(task)); }

void Component::stop_task(TaskId id) {
  for (auto* st : tasks_)
    if (st->id == id) {
      engine().tasks().stop(st);
      // Leave at once: stop() may have erased from tasks_, which invalidates the loop.
      return;
    }
}

void Component::stop_all_tasks() { engine().tasks().stop_all(*this); }

// Waiting tasks count too, as a state stays listed until its teardown.
std::size_t Component::running_task_count() const { return tasks_.size(); }

}  // namespace platform
