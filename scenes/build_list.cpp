#include "scenes/build_list.h"

#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "scenes/main_menu_scene.h"
#include "scenes/startup_scenes.h"

#include <utility>

namespace game {

void install_build_list(platform::Engine& engine, std::shared_ptr<const GameplayContent> content) {
  content::register_sounds(platform::ClipLibrary::shared());
  std::function<void(platform::Engine&)> gameplay;
  if (content) gameplay = [content](platform::Engine& e) { build_gameplay_scene(e, *content); };
  else gameplay = [](platform::Engine& e) { build_gameplay_scene(e); };
  engine.set_build_list({{kFirstSceneName, build_first_scene},
                         {kInitilizeSceneName, build_initilize_scene},
                         {kSplashSceneName, build_splash_scene},
                         {kMainMenuSceneName, build_main_menu_scene},
                         {kGameplaySceneName, std::move(gameplay)}});
}

// Null content selects the gameplay builder that takes no content.
void install_build_list(platform::Engine& engine) { install_build_list(engine, nullptr); }

}  // namespace game
