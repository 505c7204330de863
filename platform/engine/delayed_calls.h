#pragma once
// Delayed calls in scaled seconds, each owned by the component that posted it: posting, cancelling
// and serving live here. A call is dropped once its owner is destroyed, never when it is hidden.
#include "platform/engine/handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DelayedCalls {
 public:
  // repeat < 0: once; else again every `repeat` seconds after each call.
  void post(Handle owner, std::string name, double due, double repeat, std::function<void()> fn);
  // The owner's calls of that name, or all of them; also the call being made, so it does not repeat.
  void cancel(Handle owner, const std::string& name);
  void cancel(Handle owner);
  // A repeating call counts as pending while it is being made.
  bool pending(Handle owner, const std::string& name) const;
  bool pending(Handle owner) const;

  // Makes the calls due by `now`, earliest first; calls posted meanwhile wait for the next frame.
  void serve(double now);
  std::size_t size() const { return heap_.size(); }

 private:
  struct Call {
    double due;
    std::uint64_t seq;
    Handle owner;
    std::string name;
    double repeat;
    std::shared_ptr<std::function<void()>> fn;
    bool cancelled = false;
  };
  static bool later(const Call& a, const Call& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  void push(Call call);
  void drop_dead_owners();

  std::vector<Call> heap_;  // min-heap by (due, seq)
  std::uint64_t next_seq_ = 1;
  const Call* current_ = nullptr;  // the call being made, for cancel from inside it
  bool current_cancelled_ = false;
};

}  // namespace platform
