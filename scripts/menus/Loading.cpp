#include "scripts/menus/Loading.h"

#include "platform/engine/engine.h"
#include "platform/ui/image.h"

namespace game {

Loading::Loading() {
  publish("load_scens", &Loading::load_scens);
  publish_field("fill_bar", &fill_bar);
}

void Loading::start() {
  fill_bar->set_fill_amount(0);
  engine().time().set_time_scale(1);
  load_scens(scene_index);
}

// The argument is not used: the scene is always scene_index.
void Loading::load_scens(int /*n*/) { start_task(load_async()); }

platform::Task Loading::load_async() {
  operation = engine().load_scene_async(scene_index);
  // The engine has logged an index outside the build list.
  if (!operation) co_return;
  bool first = true;
  while (!operation->is_done()) {
    // Before the first frame ends: a load quicker than one frame must not open the scene early.
    if (first) operation->allow_scene_activation = false;
    first = false;
    if (fill_bar->fill_amount() != 1)
      fill_bar->set_fill_amount(fill_bar->fill_amount() + 1 / waitTime * engine().time().delta_time());
    if (fill_bar->fill_amount() == 1) operation->allow_scene_activation = true;
    co_await platform::next_frame();
  }
}

}  // namespace game
