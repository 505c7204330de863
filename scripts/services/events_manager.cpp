/*
 * Turns moments in the game into analytics events. Apart from level_up_event and
 * Gameplay_Start_Event, the event methods go through `relay`, which sends a name and then logs the
 * same text. Names are either fixed, built from a number, or put together by `level_name`, which
 * adds the ground saved in the store. The object survives scene loads, so other screens can report
 * through `instance` once `awake` has run.
 */
#include "scripts/services/events_manager.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"

namespace game {

// The strings are the names the operations are known by outside the class. Spellings such as
// "Evernt" have to stay for as long as anything is bound to them, even if a method is renamed.
events_manager::events_manager() {
  publish("level_up_event", &events_manager::level_up_event);
  publish("game_start_event", &events_manager::game_start_event);
  publish("privacy_btn_event", &events_manager::privacy_btn_event);
  publish("Player_profile_event", &events_manager::Player_profile_event);
  publish("spin_claim_event", &events_manager::spin_claim_event);
  publish("main_menu_enter", &events_manager::main_menu_enter);
  publish("exit_btn_event", &events_manager::exit_btn_event);
  publish("exit_Nobtn_event", &events_manager::exit_Nobtn_event);
  publish("play_btn_event", &events_manager::play_btn_event);
  publish("golf_ball_selection_enter", &events_manager::golf_ball_selection_enter);
  publish("mode_selection_event", &events_manager::mode_selection_event);
  publish("mode_selection_enter", &events_manager::mode_selection_enter);
  publish("ground_selection_enter", &events_manager::ground_selection_enter);
  publish("ground_selection_event", &events_manager::ground_selection_event);
  publish("golf_selected_event", &events_manager::golf_selected_event);
  publish("level_selection_enter", &events_manager::level_selection_enter);
  publish("level_selected_event", &events_manager::level_selected_event);
  publish("game_play_enter", &events_manager::game_play_enter);
  publish("Gameplay_Start_Event", &events_manager::Gameplay_Start_Event);
  publish("SpinPanel", &events_manager::SpinPanel);
  publish("playerprofile", &events_manager::playerprofile);
  publish("level_complete_event", &events_manager::level_complete_event);
  publish("level_fail_event", &events_manager::level_fail_event);
  publish("Level_pause_Event", &events_manager::Level_pause_Event);
  publish("pause_Home_Evernt", &events_manager::pause_Home_Evernt);
  publish("pause_Resume_Evernt", &events_manager::pause_Resume_Evernt);
  publish("pause_Restart_Evernt", &events_manager::pause_Restart_Evernt);
  publish("Complete_Next_Evernt", &events_manager::Complete_Next_Evernt);
  publish("Complete_Restart_Evernt", &events_manager::Complete_Restart_Evernt);
  publish("Complete_Home_Evernt", &events_manager::Complete_Home_Evernt);
  publish("Fail_Restart_Evernt", &events_manager::Fail_Restart_Evernt);
  publish("Fail_home_Event", &events_manager::Fail_home_Event);
}

void events_manager::awake() {
  instance = this;
  engine().keep_across_loads(object());
}

// A warning logged from here marks an event that was handed to analytics, not a problem.
void events_manager::relay(const std::string& name) {
  platform::Analytics::of(engine()).log_event(name);
  platform::log::warning("{}", name);
}

// With 2 saved as the ground, level 4 and "_failed" give "mode_no_2_lvl_no_4_failed". The ground
// is read at each call, so a new choice shows from the next event on; with nothing saved it counts
// as 0.
std::string events_manager::level_name(std::int64_t levelNo, const char* suffix) {
  const int g = platform::Store::of(engine()).get_int("Ground_select", 0);
  return "mode_no_" + std::to_string(g) + "_lvl_no_" + std::to_string(levelNo) + suffix;
}

// Uses the service's predefined event and passes the level as a parameter, widened to 64 bits,
// where the other level methods write it into the name.
void events_manager::level_up_event(int levelNo) {
  platform::Analytics::of(engine()).log_event(
      platform::Analytics::kEventLevelUp,
      {{platform::Analytics::kParameterLevel, static_cast<std::int64_t>(levelNo)}});
}

void events_manager::game_start_event() { relay("game_start"); }
void events_manager::privacy_btn_event() { relay("privacy_ok_clicked"); }
void events_manager::Player_profile_event() { relay("player_profile_ok_clicked"); }
void events_manager::spin_claim_event() { relay("spin_panel_ok_clicked"); }
void events_manager::main_menu_enter() { relay("main_menu_enter"); }
void events_manager::exit_btn_event() { relay("exit_btn_clicked"); }
void events_manager::exit_Nobtn_event() { relay("exit_Nobtn_clicked"); }
// The text reaches analytics as written, and its capitals vary from event to event. Tidying a name
// would split its counts between the old and the new one.
void events_manager::play_btn_event() { relay("Play_Button_Clicked"); }
void events_manager::golf_ball_selection_enter() { relay("golf_ball_selection_enter"); }
// The mode method logs the ground name and the ground method the mode name, as the screens do.
void events_manager::mode_selection_event(int num) {
  // 3 gives "ground_selection_ground_no_3_select". Changing this text or the one in
  // ground_selection_event to fit its method would mix two kinds of event under names already in
  // use.
  relay("ground_selection_ground_no_" + std::to_string(num) + "_select");
}
void events_manager::mode_selection_enter() { relay("mode_selection_enter"); }
void events_manager::ground_selection_enter() { relay("ground_selection_enter"); }
void events_manager::ground_selection_event(int num) {
  relay("mode_selection_mode_no_" + std::to_string(num) + "_select");
}
// 5 gives "golf_ball_selection_ball_no_5_selected"; this one ends in "_selected", where the mode
// and ground events end in "_select".
void events_manager::golf_selected_event(int num) {
  relay("golf_ball_selection_ball_no_" + std::to_string(num) + "_selected");
}
void events_manager::level_selection_enter() { relay("level_selection_enter"); }
// The number goes unchanged into both the event and the log here, unlike in Gameplay_Start_Event.
void events_manager::level_selected_event(int levelNo) { relay(level_name(levelNo, "_select")); }
void events_manager::game_play_enter() { relay("game_play_enter"); }

// Goes round `relay`, which could only send and log one and the same text.
void events_manager::Gameplay_Start_Event(int levelNo) {
  // The event keeps the zero-based index; the log copy reads as the level the player sees.
  platform::Analytics::of(engine()).log_event(level_name(levelNo, "_start"));
  // Index 0 is sent as "_lvl_no_0_start" but logged as "_lvl_no_1_start", so allow for the
  // difference when comparing the two. Widening before the + 1 keeps the largest int from
  // overflowing.
  platform::log::warning("{}", level_name(std::int64_t{levelNo} + 1, "_start"));
}

// "spin_panel" is a different event from the "spin_panel_ok_clicked" of spin_claim_event; the two
// player profile events differ in the same way.
void events_manager::SpinPanel() { relay("spin_panel"); }
void events_manager::playerprofile() { relay("player_profile_panel"); }
// While the saved ground stays the same, a level's start, completion, failure and pause events
// share one prefix and differ only in the suffix, for example "mode_no_1_lvl_no_6_completed"
// beside "mode_no_1_lvl_no_6_pause".
void events_manager::level_complete_event(int levelNo) { relay(level_name(levelNo, "_completed")); }
void events_manager::level_fail_event(int levelNo) { relay(level_name(levelNo, "_failed")); }
void events_manager::Level_pause_Event(int levelNo) { relay(level_name(levelNo, "_pause")); }
// From here on the names are fixed and carry neither level nor ground, so a click can be tied to a
// level only through the level events around it.
void events_manager::pause_Home_Evernt() { relay("pause_home_btn_click"); }
void events_manager::pause_Resume_Evernt() { relay("pause_Resume_btn_click"); }
void events_manager::pause_Restart_Evernt() { relay("pause_Restart_btn_click"); }
void events_manager::Complete_Next_Evernt() { relay("complete_next_btn_click"); }
void events_manager::Complete_Restart_Evernt() { relay("complete_restart_btn_click"); }
void events_manager::Complete_Home_Evernt() { relay("complete_home_btn_click"); }
void events_manager::Fail_Restart_Evernt() { relay("fail_restart_btn_click"); }
void events_manager::Fail_home_Event() { relay("fail_home_btn_click"); }

}  // namespace game
