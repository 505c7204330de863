#pragma once
// Where a simulated service calls its listeners. On the main thread by default, as the game's
// services are promised to; with a service's `deliver_off_main_thread` switch on, a frame's due
// reports are handed to a short-lived worker thread instead, as a real service's callbacks may
// come, and the frame waits for it, so runs stay deterministic. An exception a listener throws
// there is thrown again on the main thread.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace platform {

void run_deliveries(bool off_main_thread, const std::function<void()>& deliver);

// Takes out of `pending` the reports due by `now` whose delivery pass has come, earliest first
// (ties in the order queued). Taken out first: what a listener queues now waits for a later frame.
template <class Pending>
std::vector<Pending> take_due(std::vector<Pending>& pending, double now, std::uint64_t pass) {
  auto split = std::stable_partition(pending.begin(), pending.end(),
                                     [&](const Pending& p) { return !(p.due <= now && p.min_pass <= pass); });
  std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
  pending.erase(split, pending.end());
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  return due;
}

}  // namespace platform
