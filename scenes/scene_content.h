#pragma once
// Small components that course content uses to tie its sequences to the game's operations.
#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/ui/ui_event.h"

#include <optional>

namespace scenes {

// Plays for `seconds` of scaled time each time its object is shown, then calls its bindings
// (e.g. `LevelEnd.endlevelcomplete()` at the end of the hole sequence).
class PlayThenCall : public platform::Component {
 public:
  double seconds = 1;
  platform::UiEvent on_played;

  PlayThenCall();
  void on_enable() override;
  void on_disable() override;
  void played();
};

// Moves its object from `from` to `to` over `seconds` while shown, always looking at `look_at`:
// the camera move of a cutscene.
class CameraDolly : public platform::Component {
 public:
  platform::Vec3 from{0};
  platform::Vec3 to{0};
  platform::Vec3 look_at{0, 0, 1};
  float seconds = 3;
  // Set: each time it is shown the move starts where the main camera is and ends this much higher,
  // as far from look_at across the ground, so the view keeps the player's own angle and distance.
  std::optional<float> rise_from_view;

  void on_enable() override;
  void update() override;

 private:
  float elapsed_ = 0;
  void place();
};

}  // namespace scenes
