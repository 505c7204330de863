#pragma once
// The objects that live for the whole run and survive scene loads: the play state (`GameManager`),
// the music manager (`soundManager1`) and the analytics relay (`events_manager`). The first scene
// makes them; the main menu and the gameplay scene make whichever is absent, so a run that starts
// straight in one of them (tests, `load-scene`) has them too.
#include "platform/engine/engine.h"

namespace game {

void build_persistent_objects(platform::Engine& engine);
void build_game_manager(platform::Engine& engine);
void build_music_manager(platform::Engine& engine);

}  // namespace game
