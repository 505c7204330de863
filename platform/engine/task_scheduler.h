#pragma once
// The engine's side of tasks: starting them for a component, the queues of waits, resuming those
// that are due once a frame after the updates, and ending them (finished, stopped, owner hidden or
// destroyed).
#include "platform/engine/task.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {

class Component;
class Time;

namespace detail {

class TaskScheduler;

struct TaskState {
  TaskId id = 0;
  Component* owner = nullptr;
  TaskScheduler* scheduler = nullptr;
  Task::Handle root;
  std::coroutine_handle<> leaf;  // the innermost running coroutine
  WaitKind kind = WaitKind::none;
  double until = 0;
  std::int64_t frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
  std::uint64_t wait_serial = 0;  // tells a current wait from stale queue entries
  bool running = false;
  bool stopped = false;
};

class TaskScheduler {
 public:
  explicit TaskScheduler(const Time& time) : time_(time) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task at once up to its first wait; 0 when the owner cannot run tasks now.
  TaskId start(Component& owner, Task task);
  void stop(TaskState* st);
  void stop_all(Component& owner);
  // Called by a wait awaiter as its task suspends.
  void wait(TaskState* st, double seconds);
  // Resumes, in the order they were started, the tasks whose waits are over.
  void resume_due();
  std::size_t size() const { return tasks_.size(); }

 private:
  struct TimedWait {
    double until;
    TaskId id;
    std::uint64_t serial;
  };
  static bool wait_later(const TimedWait& a, const TimedWait& b) {
    return a.until != b.until ? a.until > b.until : a.id > b.id;
  }
  void run(TaskState* st);
  TaskState* live_wait(TaskId id, std::uint64_t serial) const;

  const Time& time_;
  // Waiting tasks are found through queues of ids, so thousands of long waits cost nothing a frame.
  std::unordered_map<TaskId, TaskState*> tasks_;
  std::vector<TimedWait> scaled_waits_;  // min-heaps by (until, id)
  std::vector<TimedWait> real_waits_;
  std::vector<TimedWait> frame_waits_;  // next frame and predicates
  TaskId next_id_ = 1;
};

}  // namespace detail

}  // namespace platform
