/*
 * Runs a delivery in place or on a worker joined before returning, so `deliver` may refer to the
 * caller's locals either way.
 */
#include "platform/services/report_thread.h"

#include <exception>
#include <thread>

namespace platform {

void run_deliveries(bool off_main_thread, const std::function<void()>& deliver) {
  if (!off_main_thread) {
    deliver();
    return;
  }
  std::exception_ptr failed;
  std::thread worker([&] {
    try {
      deliver();
    } catch (...) {
      // An exception leaving a thread's function would end the process, so it is carried across
      // the join.
      failed = std::current_exception();
    }
  });
  worker.join();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace platform
