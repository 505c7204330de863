#pragma once
// "Loading..." with a bar over a wait the game makes: filled by the time gone over the time the
// wait takes, or, for a wait of no known length, filling ever more slowly and never claiming it is
// done. With watched screens, its content shows only while none of them is shown (the gap between
// one screen going and the next coming).
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

#include <vector>

namespace platform {
class Image;
class Object;
}  // namespace platform

namespace game {

class LoadingProgress : public platform::Component {
 public:
  platform::Ref<platform::Image> bar;
  platform::Ref<platform::Object> content;  // what shows while waiting; none: this object itself
  float seconds = 0;                         // how long the wait takes; 0: not known
  std::vector<platform::Ref<platform::Object>> screens;

  void on_enable() override;
  void late_update() override;
  // The bar's fill after `elapsed` seconds of a wait of `seconds` (0: not known).
  static float progress(float elapsed, float seconds);

 private:
  bool waiting() const;
  float elapsed_ = 0;
  bool shown_ = false;
};

}  // namespace game
