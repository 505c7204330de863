#pragma once
// Where a simulated service calls its listeners. On the main thread by default, as the game's
// services are promised to; with a service's `deliver_off_main_thread` switch on, a frame's due
// reports are handed to a short-lived worker thread instead, as a real service's callbacks may
// come, and the frame waits for it, so runs stay deterministic. An exception a listener throws
// there is thrown again on the main thread.
#include <functional>

namespace platform {

void run_deliveries(bool off_main_thread, const std::function<void()>& deliver);

}  // namespace platform
