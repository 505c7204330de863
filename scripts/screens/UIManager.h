/*
 * Gathers the references to the gameplay scene's panels, labels and buttons behind one static
 * `instance`, so other components can switch them without lookups of their own. The cutscene and
 * tutorial components show and hide `gameMenu`, `input` and `completetoturiol` through it.
 * levelCutscene also reads and clears `showStartCutScene` to agree with the loading cover on who
 * starts a cutscene.
 */
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/task.h"

#include <string>

namespace platform {
// Forward declarations are enough here, since the class only holds Refs to these types.
class Image;
class Text;
}  // namespace platform

namespace game {

class OnSceneLoading;

// The gameplay scene's screen: level list or HUD at start, result panels, and their buttons.
class UIManager : public platform::Component {
 public:
  // Apart from levelCutscene::show_hud, the cutscene and tutorial code dereferences this without a
  // null test, so it has to be set before they run.
  static inline platform::Ref<UIManager> instance;
  static constexpr int kMainMenuScene = 3;
  static constexpr double kRestartSeconds = 4.5;           // real time
  static constexpr double kLevelListSeconds = 4.5;         // "gametolevel"
  static constexpr double kHideCompleteSeconds = 5.5;      // "HideCompletePanelAfterSomeTime"

  platform::Ref<platform::Image> powerBar;
  platform::Ref<platform::Text> shotText;
  platform::Ref<platform::Text> levelText;
  platform::Ref<platform::Object> mainMenu;   // the in-game level list
  platform::Ref<platform::Object> pausepanel;
  // Hidden while a level cutscene plays and shown again at its end; the tutorial shows it when
  // finished, skipped or already done.
  platform::Ref<platform::Object> gameMenu;   // the HUD
  platform::Ref<platform::Object> gamecompletescreen;
  platform::Ref<platform::Object> retryBtn;
  platform::Ref<platform::Object> nextBtn;
  platform::Ref<platform::Object> gamefailscreen;
  // Shown by cutscene::endvideo and by the tutorial's fifth step; neither hides it again.
  platform::Ref<platform::Object> completetoturiol;
  platform::Ref<platform::Object> container;
  platform::Template lvlBtnPrefab;
  platform::Ref<platform::Object> SpinPanel;
  platform::Ref<platform::Text> timertex;
  // The tutorial hides this at each of its five steps and shows it after the last one or on a
  // skip.
  platform::Ref<platform::Object> input;      // the aim-input layer
  platform::Ref<platform::Text> levelcoins;
  platform::Ref<platform::Object> loadingwithbanner;
  platform::Ref<OnSceneLoading> loadingPanel;
  platform::Ref<OnSceneLoading> loadingPanelWithoutBigBanner;
  platform::Ref<platform::Object> tutorialPanel;  // first-play hint, carries NewTutorial
  // While true, levelCutscene::on_enable starts no cutscene itself and leaves that to the end of
  // the loading cover. HandleCutScene sets it back to false.
  bool showStartCutScene = false;

  platform::Ref<platform::Image> PowerBar() const { return powerBar; }
  platform::Ref<platform::Text> ShotText() const { return shotText; }

  UIManager();
  void awake() override;
  void start() override;

  void GameResult();
  void SetCameraInStart(int i);
  void endcutscene();
  void levels(int index);

  void pasuebtn();
  void resumebtn();
  void PauseHome();
  void restartbtn();
  void restartbtnfail();
  void NextRetryBtn();
  void next();
  void Levels();
  void HomeBtn();
  void MainMenuClick();
  void levelback();

  void show_Pause_resume_event();
  void show_Pause_restart_event();
  void show_fail_restart_event();
  void show_fail_home_event();
  void show_complete_home_event();

  void PlayInterstetialAd();
  void PlayRCAd(std::string key);

  void PlayLoadingScreenWithBigBanner(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel);
  void PlayLoadingScreenWithoutBigBanner(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel);
  void PlayLoadingScreenWithBigBanner();
  void LoadingWithBanner();
  void ok();

  void gametolevel();
  void HideCompletePanelAfterSomeTime();

 private:
  platform::Task restart_task();
  platform::Task loading_panel_task();
  void button_click();
  void request_interstitial();
  void reload_active_scene();
  void open_level_list();
};

}  // namespace game
