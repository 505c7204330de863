#pragma once
#include "platform/engine/component.h"

namespace game {

// End-of-course volume with the celebration objects the holed ball shows.
class LevelEnd : public platform::Component {
 public:
  static inline platform::Ref<LevelEnd> instance;

  platform::Ref<platform::Object> gloweffect;
  platform::Ref<platform::Object> endparticles;
  platform::Ref<platform::Object> endcutscene;

  LevelEnd();
  void start() override;
  void on_trigger_enter(platform::Collider& other) override;
  // Bound to the end of the hole sequence.
  void endlevelcomplete();
};

}  // namespace game
