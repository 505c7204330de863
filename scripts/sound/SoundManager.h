/*
 * Declares the holder of the four gameplay clips and the single source that plays them, reached
 * through `instance`.
 */
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "scripts/sound/FxTypes.h"

namespace platform {
class AudioSource;
}

namespace game {

// Gameplay sound effects; one per gameplay scene.
class SoundManager : public platform::Component {
 public:
  static inline platform::Ref<SoundManager> instance;

  // Must be set before PlayFx, which uses it without a test.
  platform::Ref<platform::AudioSource> fxSource;
  // Unlike `fxSource`, the clips are not published as fields.
  platform::ClipPtr gameOverFx;
  platform::ClipPtr gameCompleteFx;
  platform::ClipPtr wallhit;
  platform::ClipPtr shotFx;

  SoundManager();
  void awake() override;
  void PlayFx(FxTypes fxTypes);
};

}  // namespace game
