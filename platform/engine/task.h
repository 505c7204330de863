#pragma once
// Resumable tasks: C++20 coroutines owned by a component. A task runs at once up to its first wait
// and is resumed by the engine once per frame after the updates (task_scheduler.h).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

class Component;

namespace detail {
struct TaskState;
}

class [[nodiscard]] Task {
 public:
  struct promise_type {
    detail::TaskState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a task runs it as part of the awaiting one; the awaiting task goes on when it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() & noexcept { return {handle_}; }
  Awaiter operator co_await() && noexcept { return {handle_}; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind { none, scaled, realtime, next_frame, until };

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Scaled seconds (stops with time scale 0).
inline WaitAwaiter wait(double seconds) { return {WaitKind::scaled, seconds, {}}; }
// Real seconds, whatever the time scale.
inline WaitAwaiter wait_realtime(double seconds) { return {WaitKind::realtime, seconds, {}}; }
inline WaitAwaiter next_frame() { return {WaitKind::next_frame, 0, {}}; }
// Checked once a frame.
inline WaitAwaiter wait_until(std::function<bool()> predicate) {
  return {WaitKind::until, 0, std::move(predicate)};
}

using TaskId = std::uint64_t;

}  // namespace platform
