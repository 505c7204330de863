#pragma once
// Work handed to the engine's main thread from any thread. Outside services may report on their
// own threads; what they post here runs on the main thread at the start of the next frame, before
// any component's hook, in the order it was posted. Each engine has its own.
#include "platform/engine/engine.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class MainThread : public System {
 public:
  // Added on first use; the thread that first asks is taken as the main thread until the first
  // frame, after that the thread that runs the frames is. Ask on the main thread first.
  static MainThread& of(Engine& engine);
  MainThread();

  bool is_main_thread() const { return std::this_thread::get_id() == main_.load(); }
  // Safe from any thread.
  void post(std::function<void()> work);
  // On the main thread: at once. Elsewhere: posted.
  void run_or_post(std::function<void()> work);
  // Work posted and not yet run.
  std::size_t pending() const;

  void begin_frame() override;
  // Runs what was posted before the call; what that work posts waits for the next drain.
  void drain();

 private:
  std::atomic<std::thread::id> main_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace platform
