#pragma once
// Scales its object from `from` to `to` over `duration` seconds, starting each time it is enabled
// (or on play()), and reports the end through on_complete once the scale has reached `to`.
#include "platform/math/math.h"
#include "platform/engine/component.h"
#include "platform/ui/ui_event.h"

namespace platform {

enum class Ease { linear, out_quad, out_back, in_out_quad };

float ease(Ease e, float t);

class ScaleTween : public Component {
 public:
  Vec3 from{0};
  Vec3 to{1};
  float duration = 0.3f;
  float delay = 0;
  Ease easing = Ease::out_back;
  bool play_on_enable = true;
  bool ignore_time_scale = false;
  UiEvent on_complete;

  void play();
  bool is_playing() const { return playing_; }
  // 0..1 of the duration
  float progress() const;

  void on_enable() override;
  void on_disable() override { playing_ = false; }
  void update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
};

}  // namespace platform
