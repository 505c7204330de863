#include "scenes/menu/progress_screens.h"

#include "platform/engine/object.h"
#include "scripts/progress/Mainmenu.h"

namespace game {

Mainmenu& build_progress_screens(MenuScene& scene) {
  auto& holder = scene.engine.create_object("Mainmenu").add_component<Mainmenu>();
  holder.Spiner = &scene.spinWheelPanel;
  build_daily_reward_screen(scene, holder);
  // Over the calendar: on the first launch both open, and the profile comes first.
  build_profile_screen(scene, holder);
  return holder;
}

}  // namespace game
