#pragma once
// The build list: "first", "initilize", "splashscreen", "main menu", "gameplay" (indexes 0 to 4).
#include "platform/engine/engine.h"
#include "scenes/gameplay_scene.h"

#include <memory>

namespace game {

void install_build_list(platform::Engine& engine);
// The same list with other level content in the gameplay scene (tests).
void install_build_list(platform::Engine& engine, std::shared_ptr<const GameplayContent> content);

}  // namespace game
