#pragma once
// The browser owns the loop: it calls back once per display refresh and never lets a C++ loop
// block it. The loop's objects therefore live on the heap, not on a stack that unwinds as soon as
// main() returns to the page.
#include <functional>

namespace platform::web {

// Hands `frame` to the browser, which calls it with the real seconds since its last call until it
// returns false; then `done` runs and the loop's objects are freed. Returns at once.
void start_frame_loop(std::function<bool(double real_dt)> frame, std::function<void()> done);

}  // namespace platform::web
