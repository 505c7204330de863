#pragma once
// The pointer as the game sees it: sampled once at the start of each frame, so every component
// in a frame reads the same state.
//
// Screen positions are pixels with the origin at the bottom-left corner and y growing upwards,
// the convention the camera's screen-point-to-ray works in; a front end whose events have y
// downwards (SDL) flips them before feeding them in.
//
// Events are fed through press/move/release (headless runtime, scenarios, tests, the desktop
// window) and queued until the next frame samples them. A frame takes at most one transition of
// the button: a press and a release that both arrive before one frame show as down (and held) in
// that frame and as up in the next, so a quick tap is never lost.
#include "platform/engine/engine.h"
#include "platform/math/math.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Input : public System {
 public:
  // Axis units per pixel of pointer movement: the usual mouse-axis scale of 0.1 per mouse count,
  // taking one count per pixel. A 500-pixel drag reads 50 axis units in total; with the camera
  // rig's 0.2 degrees per unit that turns it 10 degrees.
  static constexpr float kDefaultAxisSensitivity = 0.5f;

  // The engine's input system, added on first use.
  static Input& of(Engine& engine);

  // ---- what the frame sees (button 0 is the primary pointer; other buttons read false)
  bool get_mouse_button_down(int button) const { return button == 0 && down_; }
  bool get_mouse_button(int button) const { return button == 0 && held_; }
  bool get_mouse_button_up(int button) const { return button == 0 && up_; }
  Vec2 mouse_position() const { return position_; }
  // "Mouse X" / "Mouse Y": the pointer's movement during the frame in pixels times the
  // sensitivity. Any other name logs an error once and reads 0.
  float get_axis(std::string_view name) const;
  // Movement during the frame in pixels.
  Vec2 mouse_delta() const { return delta_; }
  float axis_sensitivity = kDefaultAxisSensitivity;

  // ---- feeding it. A press puts the pointer at (x, y) without counting as movement, as a
  // finger landing does; a press while already pressed is a move, a release while up is ignored.
  // A move while up (a mouse with no button held) only puts the pointer there: a finger cannot
  // move without touching, and the game reads the axes as dragging.
  void press(float x, float y);
  void move(float x, float y);
  void release();
  // The pointer as fed so far, including events not yet sampled.
  bool fed_pressed() const { return fed_pressed_; }
  Vec2 fed_position() const { return fed_position_; }
  std::size_t queued_events() const { return queue_.size(); }
  // Hears each event taken in, as it is fed: "press" and "move" with the position, "release"
  // (recorders of plays listen here). Empty: nobody does.
  std::function<void(std::string_view kind, Vec2 at)> feed_listener;

  void begin_frame() override;

 private:
  enum class Kind { press, move, hover, release };
  struct Event {
    Kind kind;
    Vec2 at;
  };

  std::vector<Event> queue_;
  bool fed_pressed_ = false;
  Vec2 fed_position_{0, 0};

  bool down_ = false;
  bool held_ = false;
  bool up_ = false;
  Vec2 position_{0, 0};
  Vec2 delta_{0, 0};
  mutable std::set<std::string, std::less<>> unknown_axes_;
};

}  // namespace platform
