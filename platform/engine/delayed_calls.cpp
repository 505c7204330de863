/*
 * A call goes from a component's invoke through schedule_call and post into a heap ordered by due
 * time, and leaves it in serve, which the engine runs once a frame after updates and tasks.
 * Cancelling only flags an entry, so it still counts in size() until it comes due or a sweep
 * removes it. Owners are kept as handles and looked up when the call is due, so a component may be
 * destroyed while its calls wait.
 */
#include "platform/engine/delayed_calls.h"

#include "platform/device/log.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/hook_call.h"

#include <algorithm>

namespace platform {

void DelayedCalls::push(Call call) {
  heap_.push_back(std::move(call));
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void DelayedCalls::post(Handle owner, std::string name, double due, double repeat, std::function<void()> fn) {
  push({due, next_seq_++, owner, std::move(name), repeat, std::make_shared<std::function<void()>>(std::move(fn))});
}

void DelayedCalls::cancel(Handle owner, const std::string& name) {
  // Flagged rather than erased, since taking entries out of the middle would break the heap order.
  for (auto& c : heap_)
    if (c.owner == owner && c.name == name) c.cancelled = true;
  // The call being made has already left the heap, so it needs a flag of its own to stop its next
  // repeat.
  if (current_ && current_->owner == owner && current_->name == name) current_cancelled_ = true;
}

void DelayedCalls::cancel(Handle owner) {
  for (auto& c : heap_)
    if (c.owner == owner) c.cancelled = true;
  if (current_ && current_->owner == owner) current_cancelled_ = true;
}

bool DelayedCalls::pending(Handle owner, const std::string& name) const {
  return std::any_of(heap_.begin(), heap_.end(),
                     [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; }) ||
         (current_ && !current_cancelled_ && current_->owner == owner && current_->name == name &&
          current_->repeat >= 0);
}

bool DelayedCalls::pending(Handle owner) const {
  return std::any_of(heap_.begin(), heap_.end(), [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

void DelayedCalls::serve(double now) {
  // Calls posted from here on get a seq of at least limit and are set aside until the loop ends.
  // Without this, a call that posts itself again with zero delay would keep the loop running
  // forever.
  const std::uint64_t limit = next_seq_;
  std::vector<Call> later_calls;
  while (!heap_.empty() && heap_.front().due <= now + 1e-9) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Call call = std::move(heap_.back());
    heap_.pop_back();
    if (call.cancelled) continue;
    Component* c = detail::handles().component(call.owner);
    if (!c || c->destroy_pending()) continue;
    if (call.seq >= limit) {  // posted during this phase: next frame at the earliest
      later_calls.push_back(std::move(call));
      continue;
    }
    current_ = &call;
    current_cancelled_ = false;
    auto fn = call.fn;
    call_logged(*c, call.name, [&] { (*fn)(); });
    current_ = nullptr;
    // Looked up again because the call may have destroyed its owner.
    if (call.repeat >= 0 && !current_cancelled_ && detail::handles().component(call.owner)) {
      // Counted from the due time, not from now, so late frames add no drift: due 2.0 with repeat
      // 0.5, served at 2.1, comes next at 2.5. After a long frame the missed repeats catch up one
      // per frame. The 1e-3 floor keeps a zero rate moving forward.
      call.due += std::max(call.repeat, 1e-3);
      call.seq = next_seq_++;
      later_calls.push_back(std::move(call));
    }
  }
  for (auto& c : later_calls) push(std::move(c));
  // Sweeps only when the size is a multiple of 64 from 128 up, so most frames skip the full scan.
  if (heap_.size() > 64 && heap_.size() % 64 == 0) drop_dead_owners();
}

// The calls of destroyed owners are skipped when due; this drops them once they pile up.
void DelayedCalls::drop_dead_owners() {
  auto end = std::remove_if(heap_.begin(), heap_.end(),
                            [](const Call& c) { return c.cancelled || !detail::handles().component(c.owner); });
  if (end == heap_.end()) return;
  heap_.erase(end, heap_.end());
  // remove_if closes the gaps without regard to heap order, so the heap is rebuilt.
  std::make_heap(heap_.begin(), heap_.end(), later);
}

// ---------------------------------------------------------------- a component's side

void Component::schedule_call(std::string name, double seconds, double repeat, std::function<void()> fn) {
  Engine& e = engine();
  // A negative delay counts as zero: at time 10, both -1 and 0 give due 10.
  e.delayed_calls().post(handle_, std::move(name), e.time().time() + std::max(0.0, seconds), repeat, std::move(fn));
}

void Component::invoke(const std::string& operation, double seconds) {
  const Operation* op = find_operation(operation);
  if (!op) {
    log::error("{}: no operation named {} to invoke", type_name_, operation);
    return;
  }
  // The function is copied now, so the name is not looked up again when due. It gets no arguments,
  // so an operation published from a method with parameters throws at the due time, not here.
  auto call = op->call;
  schedule_call(operation, seconds, -1, [call] { call({}); });
}

bool Component::is_invoking(const std::string& name) const { return engine().delayed_calls().pending(handle_, name); }
bool Component::is_invoking() const { return engine().delayed_calls().pending(handle_); }
void Component::cancel_invoke(const std::string& name) { engine().delayed_calls().cancel(handle_, name); }
void Component::cancel_invoke() { engine().delayed_calls().cancel(handle_); }

}  // namespace platform
