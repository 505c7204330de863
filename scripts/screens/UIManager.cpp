/*
 * Drives the level scene's menus from GameManager's gameStatus, the state that buttons leave
 * behind for the next load. Buttons that restart or leave a level set the status and ask for a
 * scene; start() then reads it, opening the level list for None and respawning the level at
 * currentLevelIndex for the other states. The status must therefore be right before the new scene
 * starts. Within a running level, GameResult shows the panel that matches the status. GameManager
 * and LevelManager must exist before start() runs, while the sound manager and the event relay may
 * be absent.
 */
#include "scripts/screens/UIManager.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scripts/play/CameraFollow.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/LevelManager.h"
#include "scripts/play/stop.h"
#include "scripts/screens/OnSceneLoading.h"
#include "scripts/services/events_manager.h"
#include "scripts/sound/soundManager1.h"

#include <string>

namespace game {

namespace {

void show(const platform::Ref<platform::Object>& o, bool shown) { o->set_active(shown); }

void log_event(platform::Engine& engine, const std::string& name) {
  platform::Analytics::of(engine).log_event(name);
  platform::log::info("{}", name);
}

}  // namespace

// Handlers and fields are published under these strings, so callers must match them exactly, case
// included: levels and Levels are two separate handlers.
UIManager::UIManager() {
  publish("GameResult", &UIManager::GameResult);
  publish("SetCameraInStart", &UIManager::SetCameraInStart);
  publish("endcutscene", &UIManager::endcutscene);
  publish("levels", &UIManager::levels);
  publish("pasuebtn", &UIManager::pasuebtn);
  publish("resumebtn", &UIManager::resumebtn);
  publish("PauseHome", &UIManager::PauseHome);
  publish("restartbtn", &UIManager::restartbtn);
  publish("restartbtnfail", &UIManager::restartbtnfail);
  publish("NextRetryBtn", &UIManager::NextRetryBtn);
  publish("next", &UIManager::next);
  publish("Levels", &UIManager::Levels);
  publish("HomeBtn", &UIManager::HomeBtn);
  publish("MainMenuClick", &UIManager::MainMenuClick);
  publish("levelback", &UIManager::levelback);
  publish("show_Pause_resume_event", &UIManager::show_Pause_resume_event);
  publish("show_Pause_restart_event", &UIManager::show_Pause_restart_event);
  publish("show_fail_restart_event", &UIManager::show_fail_restart_event);
  publish("show_fail_home_event", &UIManager::show_fail_home_event);
  publish("show_complete_home_event", &UIManager::show_complete_home_event);
  publish("PlayInterstetialAd", &UIManager::PlayInterstetialAd);
  publish("PlayRCAd", &UIManager::PlayRCAd);
  // Two overloads under one name: with no arguments, or with the three of a scene change.
  publish("PlayLoadingScreenWithBigBanner", 3, [this](const platform::Args& args) {
    if (args.empty()) return PlayLoadingScreenWithBigBanner();
    // One published name covers both overloads, so the count is tested here; 1 or 2 values throw
    // before args[1] or args[2] could be read out of range.
    if (args.size() != 3)
      throw std::invalid_argument("expected 0 or 3 argument(s), got " + std::to_string(args.size()));
    PlayLoadingScreenWithBigBanner(platform::arg_as<bool>(args[0], 0), platform::arg_as<int>(args[1], 1),
                                   platform::arg_as<bool>(args[2], 2));
  });
  publish("PlayLoadingScreenWithoutBigBanner", &UIManager::PlayLoadingScreenWithoutBigBanner);
  publish("LoadingWithBanner", &UIManager::LoadingWithBanner);
  publish("ok", &UIManager::ok);
  publish("gametolevel", &UIManager::gametolevel);
  publish("HideCompletePanelAfterSomeTime", &UIManager::HideCompletePanelAfterSomeTime);

  publish_field("powerBar", &powerBar);
  publish_field("shotText", &shotText);
  publish_field("levelText", &levelText);
  publish_field("mainMenu", &mainMenu);
  publish_field("pausepanel", &pausepanel);
  publish_field("gameMenu", &gameMenu);
  publish_field("gamecompletescreen", &gamecompletescreen);
  publish_field("retryBtn", &retryBtn);
  publish_field("nextBtn", &nextBtn);
  publish_field("gamefailscreen", &gamefailscreen);
  publish_field("completetoturiol", &completetoturiol);
  publish_field("container", &container);
  publish_field("SpinPanel", &SpinPanel);
  publish_field("timertex", &timertex);
  publish_field("input", &input);
  publish_field("levelcoins", &levelcoins);
  publish_field("loadingwithbanner", &loadingwithbanner);
  publish_field("loadingPanel", &loadingPanel);
  publish_field("loadingPanelWithoutBigBanner", &loadingPanelWithoutBigBanner);
  publish_field("tutorialPanel", &tutorialPanel);
}

void UIManager::awake() {
  // The first instance stays; a later one destroys its own object and leaves instance pointing at
  // the first.
  if (instance && instance.get() != this) engine().destroy(object());
  else instance = this;
  // Cleared on every load and set again by levels() when a level is picked, so a respawn after a
  // reload does not ask for the start cutscene.
  showStartCutScene = false;
  if (auto* bar = powerBar.get()) bar->set_fill_amount(0);
}

void UIManager::open_level_list() {
  platform::log::info("kskcsd");
  show(mainMenu, true);
  show(gameMenu, false);
}

void UIManager::start() {
  GameManager& gm = *GameManager::singleton;
  LevelManager& lm = *LevelManager::instance;
  // With 10 level records, indexes 0 to 9 can be respawned; after the last level the index is 10
  // and has_record is false.
  const bool has_record =
      gm.currentLevelIndex >= 0 && gm.currentLevelIndex < static_cast<int>(lm.levelDatas.size());
  if (gm.gameStatus != GameStatus::None && !has_record) {
    // Retry after the last level: there is nothing to respawn, so offer the list.
    platform::log::warning("no level record {} to respawn: opening the level list", gm.currentLevelIndex);
    gm.gameStatus = GameStatus::None;
  }
  switch (gm.gameStatus) {
    case GameStatus::None:
      open_level_list();
      break;
    case GameStatus::Playing:
      platform::log::info("kskcsd");
      show(mainMenu, false);
      show(gameMenu, true);
      lm.SpawnLevel(gm.currentLevelIndex);
      break;
    // A completion has already moved currentLevelIndex on, so a reload from Complete brings up the
    // next level.
    case GameStatus::Failed:
    case GameStatus::Complete:
    case GameStatus::pause:
      platform::log::info("kszzzzkcsd");
      show(mainMenu, false);
      show(gameMenu, true);
      lm.SpawnLevel(gm.currentLevelIndex);
      break;
  }

  if (soundManager1* music = soundManager1::instance.get()) {
    music->OffMainMenu();
    music->GamecompleteOff();
    music->failOff();
    music->GamePlayOn();
  }

  platform::Store& store = platform::Store::of(engine());
  // The flag is written as soon as the panel is shown, so a tutorial left halfway does not come
  // back on the next load.
  if (store.get_int("Tutorial", 0) == 0) {
    show(tutorialPanel, true);
    store.set_int("Tutorial", 1);
  }

  // With the remote setting off, SpinPanel is left as the scene has it.
  if (platform::RemoteSettings::of(engine()).get_bool("gameplay_spin")) {
    // Index 4 is the fifth level, counting from 0. spinonce is written only when the offer is
    // made, so other levels do not use it up; they just hide the panel.
    const bool offer = gm.currentLevelIndex == 4 && store.get_int("spinonce", 0) == 0;
    show(SpinPanel, offer);
    platform::log::warning("level else {}", gm.currentLevelIndex);
    if (offer) store.set_int("spinonce", 1);
  }
}

void UIManager::GameResult() {
  GameManager& gm = *GameManager::singleton;
  switch (gm.gameStatus) {
    case GameStatus::Failed:
      show(gamefailscreen, true);
      show(SpinPanel, false);
      if (soundManager1* music = soundManager1::instance.get()) music->failOn();
      break;
    case GameStatus::pause:
      show(pausepanel, true);
      // The pause status lasts only for this call. While the panel is open the status is None,
      // until resumebtn or restart_task sets Playing.
      gm.gameStatus = GameStatus::None;
      log_event(engine(), "Level_Pause_" + std::to_string(gm.currentLevelIndex));
      request_interstitial();
      break;
    case GameStatus::Complete:
      show(gamecompletescreen, true);
      break;
    case GameStatus::None:
    case GameStatus::Playing:
      break;
  }
}

// Only 4 and 5 turn the camera, to yaws of 110 and -135.6; other values leave it alone. The turn
// replaces the whole rotation, so pitch and roll become 0.
void UIManager::SetCameraInStart(int i) {
  float yaw = 0;
  if (i == 4) yaw = 110;
  else if (i == 5) yaw = -135.6f;
  else return;
  CameraFollow::instance->transform().set_rotation(platform::quat_from_euler({0, yaw, 0}));
}

void UIManager::endcutscene() { LevelManager::instance->LevelComplete(); }

void UIManager::levels(int index) {
  // OnSceneLoading reads this when its cover is hidden and then starts the level's cutscene.
  showStartCutScene = true;
  show(mainMenu, false);
  show(gameMenu, true);
  GameManager& gm = *GameManager::singleton;
  gm.currentLevelIndex = index;
  platform::Store& store = platform::Store::of(engine());
  store.set_int("levels", index);
  LevelManager::instance->SpawnLevel(gm.currentLevelIndex);
  // The step tutorial of the first level brings the HUD back.
  if (gm.currentLevelIndex == 0) show(gameMenu, false);
  log_event(engine(), "Level_no" + std::to_string(store.get_int("Levels_golf", 0)));
}

void UIManager::button_click() {
  if (soundManager1* music = soundManager1::instance.get()) music->BtnclickSound();
}

void UIManager::request_interstitial() {
  // Interstitials are asked of the ad manager, which this build does not have yet.
}

void UIManager::reload_active_scene() { engine().load_scene(engine().active_scene_index()); }

void UIManager::pasuebtn() {
  button_click();
  GameManager::singleton->gameStatus = GameStatus::pause;
  GameResult();
}

void UIManager::resumebtn() {
  show(pausepanel, false);
  GameManager::singleton->gameStatus = GameStatus::Playing;
  button_click();
  engine().time().set_time_scale(1);
}

void UIManager::PauseHome() {
  button_click();
  GameManager::singleton->gameStatus = GameStatus::None;
  engine().load_scene(kMainMenuScene);
  platform::Analytics::of(engine()).log_event("pause_home_btn_click");
  platform::log::warning("pause_home_btn_click");
  request_interstitial();
  engine().time().set_time_scale(1);
}

platform::Task UIManager::restart_task() {
  show(pausepanel, false);
  show(gamefailscreen, false);
  // A realtime wait, so it does not depend on the game's time scale, which is put back to 1 only
  // at the end.
  co_await platform::wait_realtime(kRestartSeconds);
  // Without this, a restart from the pause panel would reload with None and open the list instead
  // of the level.
  GameManager::singleton->gameStatus = GameStatus::Playing;
  reload_active_scene();
  engine().time().set_time_scale(1);
}

void UIManager::restartbtn() {
  button_click();
  start_task(restart_task());
}

void UIManager::restartbtnfail() { start_task(restart_task()); }

// Leaves the status as it is, so after Failed or Complete start() respawns the current index;
// HomeBtn sets None and gets the list instead.
void UIManager::NextRetryBtn() {
  reload_active_scene();
  platform::log::info("slmds");
}

void UIManager::next() {
  invoke(&UIManager::HideCompletePanelAfterSomeTime, kHideCompleteSeconds, "HideCompletePanelAfterSomeTime");
  // Reloads this scene with the status untouched, so start() spawns currentLevelIndex. The final
  // false keeps the overlay up when its bar is full, so the old level is not uncovered before the
  // new scene arrives.
  PlayLoadingScreenWithoutBigBanner(true, engine().active_scene_index(), false);
  log_event(engine(), "complete_next_btn_click");
}

void UIManager::Levels() {
  GameManager::singleton->gameStatus = GameStatus::None;
  button_click();
  show(gamefailscreen, false);
  // The list itself comes from start(): gametolevel reloads the scene, which then finds None.
  invoke(&UIManager::gametolevel, kLevelListSeconds, "gametolevel");
  engine().time().set_time_scale(1);
}

void UIManager::HomeBtn() {
  GameManager::singleton->gameStatus = GameStatus::None;
  reload_active_scene();
}

void UIManager::MainMenuClick() {
  GameManager::singleton->gameStatus = GameStatus::None;
  engine().load_scene(kMainMenuScene);
  engine().time().set_time_scale(1);
  request_interstitial();
}

void UIManager::levelback() {
  GameManager::singleton->gameStatus = GameStatus::None;
  platform::Store::of(engine()).set_int("levelback", 1);
  // The main menu is asked for only once the overlay has filled, loadingTime seconds later.
  PlayLoadingScreenWithBigBanner(true, kMainMenuScene, true);
}

// The relay is optional: without one, this and the four handlers below report nothing.
void UIManager::show_Pause_resume_event() {
  if (events_manager* relay = events_manager::instance.get()) relay->pause_Resume_Evernt();
}
void UIManager::show_Pause_restart_event() {
  if (events_manager* relay = events_manager::instance.get()) relay->pause_Restart_Evernt();
}
void UIManager::show_fail_restart_event() {
  if (events_manager* relay = events_manager::instance.get()) relay->Fail_Restart_Evernt();
}
void UIManager::show_fail_home_event() {
  if (events_manager* relay = events_manager::instance.get()) relay->Fail_home_Event();
}
void UIManager::show_complete_home_event() {
  if (events_manager* relay = events_manager::instance.get()) relay->Complete_Home_Evernt();
}

void UIManager::PlayInterstetialAd() { request_interstitial(); }

void UIManager::PlayRCAd(std::string key) {
  // Both tests must pass: the remote switch named by key is true and RemoveAds is still 0.
  if (!platform::RemoteSettings::of(engine()).get_bool(key)) return;
  if (platform::Store::of(engine()).get_int("RemoveAds", 0) != 0) return;
  request_interstitial();
}

void UIManager::PlayLoadingScreenWithBigBanner(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel) {
  OnSceneLoading& overlay = *loadingPanel;
  // Must be set before the overlay is activated. Its on_enable would otherwise start a fill of its
  // own, and two fills would drive the bar, with that extra one hiding the panel when done.
  overlay.isSceneChangingLoading = true;
  overlay.object().set_active(true);
  overlay.ShowLoadingScreenWithBigBannerAndNewScene(shouldLoadScene, sceneIndex, shouldDeactivatePanel);
}

void UIManager::PlayLoadingScreenWithoutBigBanner(bool shouldLoadScene, int sceneIndex, bool shouldDeactivatePanel) {
  OnSceneLoading& overlay = *loadingPanelWithoutBigBanner;
  overlay.isSceneChangingLoading = true;
  overlay.object().set_active(true);
  overlay.ShowLoadingScreenWithBigBannerAndNewScene(shouldLoadScene, sceneIndex, shouldDeactivatePanel);
}

// Relies on isSceneChangingLoading being false: on_enable then starts the fill itself, which hides
// the panel at the end and loads nothing.
void UIManager::PlayLoadingScreenWithBigBanner() { loadingPanel->object().set_active(true); }

platform::Task UIManager::loading_panel_task() {
  // The panel is shown again after 0.1 seconds and hidden 4.5 later, about 4.6 seconds from the
  // start, whatever the time scale.
  co_await platform::wait_realtime(0.1);
  show(loadingwithbanner, true);
  co_await platform::wait_realtime(4.5);
  show(loadingwithbanner, false);
}

void UIManager::LoadingWithBanner() {
  show(loadingwithbanner, true);
  start_task(loading_panel_task());
}

void UIManager::ok() {
  show(gameMenu, true);
  stop::instance->cutscene->set_active(false);
  platform::Store::of(engine()).set_int("cutscene", 1);
}

void UIManager::gametolevel() { reload_active_scene(); }

void UIManager::HideCompletePanelAfterSomeTime() { show(gamecompletescreen, false); }

}  // namespace game
