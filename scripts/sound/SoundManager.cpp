/*
 * Plays a gameplay effect chosen by its FxTypes value. Code can call PlayFx directly, while
 * callers by name pass through the published wrapper, which checks the argument before the cast.
 */
#include "scripts/sound/SoundManager.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace game {

SoundManager::SoundManager() {
  publish("PlayFx", 1, [this](const platform::Args& args) {
    if (args.size() != 1) throw std::invalid_argument("expected 1 argument(s), got " + std::to_string(args.size()));
    const int v = platform::arg_as<int>(args[0], 0);
    // An int outside the enum, such as 4 or -1, would match no case in PlayFx and leave `clip`
    // null.
    if (v < 0 || v > static_cast<int>(FxTypes::wallhit)) throw std::invalid_argument("no FxTypes value " + std::to_string(v));
    PlayFx(static_cast<FxTypes>(v));
  });
  publish_field("fxSource", &fxSource);
}

void SoundManager::awake() {
  // The first live manager keeps `instance`; a later one destroys its own object and leaves the
  // role alone.
  if (instance && instance.get() != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
}

void SoundManager::PlayFx(FxTypes fxTypes) {
  const platform::ClipPtr* clip = nullptr;
  switch (fxTypes) {
    case FxTypes::GAMEOVERFX: clip = &gameOverFx; break;
    case FxTypes::GAMECOMPLETEFX: clip = &gameCompleteFx; break;
    case FxTypes::SHOTFX: clip = &shotFx; break;
    case FxTypes::wallhit: clip = &wallhit; break;
  }
  fxSource->play_one_shot(*clip, 1.0f);
}

}  // namespace game
