#pragma once
#include "platform/engine/component.h"

#include <cstdint>
#include <string>

namespace game {

// The analytics relay: each method logs one event, and all but the level-up event write its name
// to the log as a warning. It lives for the whole run.
class events_manager : public platform::Component {
 public:
  static inline platform::Ref<events_manager> instance;

  events_manager();
  void awake() override;

  void level_up_event(int levelNo);
  void game_start_event();
  void privacy_btn_event();
  void Player_profile_event();
  void spin_claim_event();
  void main_menu_enter();
  void exit_btn_event();
  void exit_Nobtn_event();
  void play_btn_event();
  void golf_ball_selection_enter();
  void mode_selection_event(int num);
  void mode_selection_enter();
  void ground_selection_enter();
  void ground_selection_event(int num);
  void golf_selected_event(int num);
  void level_selection_enter();
  void level_selected_event(int levelNo);
  void game_play_enter();
  void Gameplay_Start_Event(int levelNo);
  void SpinPanel();
  void playerprofile();
  void level_complete_event(int levelNo);
  void level_fail_event(int levelNo);
  void Level_pause_Event(int levelNo);
  void pause_Home_Evernt();
  void pause_Resume_Evernt();
  void pause_Restart_Evernt();
  void Complete_Next_Evernt();
  void Complete_Restart_Evernt();
  void Complete_Home_Evernt();
  void Fail_Restart_Evernt();
  void Fail_home_Event();

 private:
  void relay(const std::string& name);
  // "mode_no_" + the saved ground + "_lvl_no_" + level + suffix.
  std::string level_name(std::int64_t levelNo, const char* suffix);
};

}  // namespace game
