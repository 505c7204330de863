/*
 * Keeps two views of the pointer: the fed one, updated as events arrive, and the sampled one that
 * game code reads. The feeding calls append to queue_, and begin_frame() moves events from there
 * into the sampled state.
 */
#include "platform/input/input.h"

#include "platform/device/log.h"

#include <cmath>

namespace platform {

Input& Input::of(Engine& engine) {
  if (auto* s = engine.system<Input>()) return *s;
  return engine.add_system<Input>();
}

float Input::get_axis(std::string_view name) const {
  if (name == "Mouse X") return delta_.x * axis_sensitivity;
  if (name == "Mouse Y") return delta_.y * axis_sensitivity;
  // The insertion succeeds only for a name not seen before, which limits the error to once per
  // name.
  if (unknown_axes_.insert(std::string(name)).second) log::error("Input axis \"{}\" is not set up", name);
  return 0;
}

namespace {
bool finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }
}  // namespace

void Input::press(float x, float y) {
  if (!finite(x, y)) {
    log::error("Input: press at a non-finite position ignored");
    return;
  }
  // The fed state decides, not held_, which lags behind while events are queued.
  queue_.push_back({fed_pressed_ ? Kind::move : Kind::press, {x, y}});
  fed_pressed_ = true;
  fed_position_ = {x, y};
  if (feed_listener) feed_listener("press", {x, y});
}

void Input::move(float x, float y) {
  if (!finite(x, y)) {
    log::error("Input: move to a non-finite position ignored");
    return;
  }
  queue_.push_back({fed_pressed_ ? Kind::move : Kind::hover, {x, y}});
  fed_position_ = {x, y};
  if (feed_listener) feed_listener("move", {x, y});
}

void Input::release() {
  if (!fed_pressed_) return;
  queue_.push_back({Kind::release, fed_position_});
  fed_pressed_ = false;
  if (feed_listener) feed_listener("release", fed_position_);
}

void Input::begin_frame() {
  down_ = false;
  up_ = false;
  delta_ = {0, 0};
  std::size_t used = 0;
  for (; used < queue_.size(); ++used) {
    const Event& e = queue_[used];
    if (e.kind == Kind::move || e.kind == Kind::hover) {
      // Steps add up: a press at x 10 followed by moves to 13 and 18 gives 8.
      if (e.kind == Kind::move) delta_ += e.at - position_;
      position_ = e.at;
      continue;
    }
    // The event stays queued with all that follow it, so order is kept. Press, release, press
    // takes three frames.
    if (down_ || up_) break;  // one transition a frame; the rest waits for the next
    if (e.kind == Kind::press) {
      down_ = true;
      held_ = true;
    } else {
      up_ = true;
      held_ = false;
    }
    position_ = e.at;
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace platform
