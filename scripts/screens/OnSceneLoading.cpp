#include "scripts/screens/OnSceneLoading.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/levelCutscene.h"

namespace game {

OnSceneLoading::OnSceneLoading() {
  publish("ShowLoadingScreenWithBigBannerAndNewScene", &OnSceneLoading::ShowLoadingScreenWithBigBannerAndNewScene);
  publish("OnLoadingComplete", &OnSceneLoading::OnLoadingComplete);
  publish("ResetLoadingBar", &OnSceneLoading::ResetLoadingBar);
  publish_field("loadingBar", &loadingBar);
}

void OnSceneLoading::set_fill(float amount) { loadingBar->set_fill_amount(amount); }

void OnSceneLoading::on_enable() {
  leaving_scene_ = false;
  set_fill(0);
  if (!isSceneChangingLoading) start_task(fill(false, 0, true));
}

void OnSceneLoading::on_disable() {
  // Leaving the scene is not the cover going away. Hidden in the frame that asked for the next
  // scene, the level's play state may already be the next level's (a completion moves it on),
  // whose cutscene this course does not carry.
  if (object().destroy_pending() || leaving_scene_) return;
  UIManager* ui = UIManager::instance.get();
  if (ui && ui->showStartCutScene && levelCutscene::instance) levelCutscene::instance->PlayCutsceneForCurrentLevel();
}

void OnSceneLoading::ShowLoadingScreenWithBigBannerAndNewScene(bool shouldLoadScene, int sceneIndex,
                                                              bool shouldDeactivatePanel) {
  start_task(fill(shouldLoadScene, sceneIndex, shouldDeactivatePanel));
}

void OnSceneLoading::OnLoadingComplete(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel) {
  if (shouldLoadScene) {
    engine().load_scene(sceneIndex);
    leaving_scene_ = true;
  }
  ResetLoadingBar(shouldDeactivatePanel);
}

void OnSceneLoading::ResetLoadingBar(bool shouldDeactivatePanel) {
  set_fill(0);
  if (shouldDeactivatePanel) object().set_active(false);
}

platform::Task OnSceneLoading::fill(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel) {
  float elapsed = 0;
  for (;;) {
    if (elapsed >= loadingTime) {
      OnLoadingComplete(shouldLoadScene, sceneIndex, shouldDeactivatePanel);
      co_return;
    }
    elapsed += engine().time().delta_time();
    set_fill(platform::clamp01(elapsed / loadingTime));
    co_await platform::next_frame();
  }
}

}  // namespace game
