#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace platform {
class Image;
}

namespace game {

// A loading overlay: a bar fills over loadingTime, then a scene may load and the panel hide.
class OnSceneLoading : public platform::Component {
 public:
  platform::Ref<platform::Image> loadingBar;
  float loadingTime = 5;  // seconds
  bool isSceneChangingLoading = false;  // never cleared here

  OnSceneLoading();
  void on_enable() override;
  void on_disable() override;

  void ShowLoadingScreenWithBigBannerAndNewScene(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel);
  void OnLoadingComplete(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel);
  void ResetLoadingBar(bool shouldDeactivatePanel);

 private:
  platform::Task fill(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel);
  void set_fill(float amount);

  // Hidden by its own completion after it asked for a scene: the panel goes with the level.
  bool leaving_scene_ = false;
};

}  // namespace game
