#pragma once
// The start-up road: the first scene (build index 0) hands over to "initilize" (1), which hands
// over to "splashscreen" (2), whose privacy notice and loading screen lead to "main menu" (3).
//
// The first scene also makes the objects that live for the whole run (scenes/persistent_objects.h).
// The screens keep their content inside a centred column 600 units wide, so they read the same on
// a landscape screen and on a tall portrait phone.
#include "platform/engine/engine.h"

namespace game {

inline constexpr const char* kFirstSceneName = "first";
inline constexpr const char* kInitilizeSceneName = "initilize";
inline constexpr const char* kSplashSceneName = "splashscreen";

void build_first_scene(platform::Engine& engine);
void build_initilize_scene(platform::Engine& engine);
void build_splash_scene(platform::Engine& engine);

}  // namespace game
