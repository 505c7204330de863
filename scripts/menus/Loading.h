#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

#include <cstdint>
#include <memory>

namespace platform {
class AsyncLoad;
class Image;
}  // namespace platform

namespace game {

// A loading bar that loads the scene `scene_index` in the background and lets it open only once
// the bar has filled over `waitTime`: never sooner, later when the load itself takes longer.
class Loading : public platform::Component {
 public:
  platform::Ref<platform::Image> fill_bar;
  std::int32_t scene_index = 0;
  std::shared_ptr<platform::AsyncLoad> operation;
  float waitTime = 3;  // seconds

  Loading();
  void start() override;

  void load_scens(int n);

 private:
  platform::Task load_async();
};

}  // namespace game
