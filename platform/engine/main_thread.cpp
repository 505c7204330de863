/*
 * Collects callables under a mutex and runs them as one batch per frame, on the thread that runs
 * the frame.
 */
#include "platform/engine/main_thread.h"

#include "platform/device/log.h"

namespace platform {

MainThread& MainThread::of(Engine& engine) {
  if (auto* s = engine.system<MainThread>()) return *s;
  return engine.add_system<MainThread>();
}

MainThread::MainThread() : main_(std::this_thread::get_id()) {}

void MainThread::post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void MainThread::run_or_post(std::function<void()> work) {
  if (!work) return;
  // Work run at once overtakes what is still queued, and its exceptions reach the caller instead
  // of the log.
  if (is_main_thread()) work();
  else post(std::move(work));
}

std::size_t MainThread::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThread::begin_frame() {
  main_ = std::this_thread::get_id();
  drain();
}

void MainThread::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out lets the batch run unlocked, so a piece can call post() without
    // deadlocking on this non-recursive mutex.
    batch.swap(queue_);
  }
  for (auto& work : batch) {
    // As with a component's hook: one failing piece is logged and the rest still run.
    try {
      work();
    } catch (const std::exception& e) {
      log::error("main thread: posted work failed: {}", e.what());
    }
  }
}

}  // namespace platform
