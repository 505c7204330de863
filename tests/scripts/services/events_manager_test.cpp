// The analytics relay: what each method logs, its copy in the log, and the callers that go
// through it.
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "scripts/services/events_manager.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::log::Level;
using test_support::done;
using test_support::GameSession;

// The log's lines at this level that read exactly `text`.
std::size_t exact_lines(Level level, const std::string& text) {
  // Compares the whole text, unlike count_containing, so a "spin_panel_ok_clicked" line is not
  // counted as "spin_panel" too.
  std::size_t n = 0;
  for (const auto& e : platform::log::captured())
    if (e.level == level && e.text == text) ++n;
  return n;
}

TEST(EventsRelay, EachMethodLogsItsEventAndWritesItsCopyAsAWarning) {
  // A row's ground matters just where the name starts with mode_no: ground 2 with level 7 gives
  // mode_no_2_lvl_no_7_select. Negative numbers are not clamped, so ground -2 and level -1 come
  // out in the event's name as they are.
  const struct {
    int ground;  // the saved "Ground_select" when the method runs
    const char* call;
    const char* event;
    const char* copy;
  } cases[] = {
      {0, "game_start_event", "game_start", "game_start"},
      {0, "privacy_btn_event", "privacy_ok_clicked", "privacy_ok_clicked"},
      {0, "Player_profile_event", "player_profile_ok_clicked", "player_profile_ok_clicked"},
      {0, "spin_claim_event", "spin_panel_ok_clicked", "spin_panel_ok_clicked"},
      {0, "main_menu_enter", "main_menu_enter", "main_menu_enter"},
      {0, "exit_btn_event", "exit_btn_clicked", "exit_btn_clicked"},
      {0, "exit_Nobtn_event", "exit_Nobtn_clicked", "exit_Nobtn_clicked"},
      {0, "play_btn_event", "Play_Button_Clicked", "Play_Button_Clicked"},
      {0, "golf_ball_selection_enter", "golf_ball_selection_enter", "golf_ball_selection_enter"},
      // The mode method names the ground and the ground method the mode.
      {0, "mode_selection_event(2)", "ground_selection_ground_no_2_select", "ground_selection_ground_no_2_select"},
      {0, "ground_selection_event(1)", "mode_selection_mode_no_1_select", "mode_selection_mode_no_1_select"},
      {0, "mode_selection_enter", "mode_selection_enter", "mode_selection_enter"},
      {0, "ground_selection_enter", "ground_selection_enter", "ground_selection_enter"},
      {0, "golf_selected_event(3)", "golf_ball_selection_ball_no_3_selected", "golf_ball_selection_ball_no_3_selected"},
      {0, "level_selection_enter", "level_selection_enter", "level_selection_enter"},
      {2, "level_selected_event(7)", "mode_no_2_lvl_no_7_select", "mode_no_2_lvl_no_7_select"},
      {0, "game_play_enter", "game_play_enter", "game_play_enter"},
      // The copy reads one up from the event.
      {3, "Gameplay_Start_Event(4)", "mode_no_3_lvl_no_4_start", "mode_no_3_lvl_no_5_start"},
      {0, "Gameplay_Start_Event(-1)", "mode_no_0_lvl_no_-1_start", "mode_no_0_lvl_no_0_start"},
      {0, "SpinPanel", "spin_panel", "spin_panel"},
      {0, "playerprofile", "player_profile_panel", "player_profile_panel"},
      {1, "level_complete_event(12)", "mode_no_1_lvl_no_12_completed", "mode_no_1_lvl_no_12_completed"},
      {4, "level_fail_event(0)", "mode_no_4_lvl_no_0_failed", "mode_no_4_lvl_no_0_failed"},
      {-2, "Level_pause_Event(19)", "mode_no_-2_lvl_no_19_pause", "mode_no_-2_lvl_no_19_pause"},
      {0, "pause_Home_Evernt", "pause_home_btn_click", "pause_home_btn_click"},
      {0, "pause_Resume_Evernt", "pause_Resume_btn_click", "pause_Resume_btn_click"},
      {0, "pause_Restart_Evernt", "pause_Restart_btn_click", "pause_Restart_btn_click"},
      {0, "Complete_Next_Evernt", "complete_next_btn_click", "complete_next_btn_click"},
      {0, "Complete_Restart_Evernt", "complete_restart_btn_click", "complete_restart_btn_click"},
      {0, "Complete_Home_Evernt", "complete_home_btn_click", "complete_home_btn_click"},
      {0, "Fail_Restart_Evernt", "fail_restart_btn_click", "fail_restart_btn_click"},
      {0, "Fail_home_Event", "fail_home_btn_click", "fail_home_btn_click"},
  };
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  ASSERT_TRUE(done(s.wait(0.2)));  // the services' start-up reports are in
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Written afresh for each row, the 0 rows included, so no ground is carried over from the row
    // before.
    s.set_pref_int("Ground_select", c.ground);
    // Both records are emptied after the setting is written and right before the call, which lets
    // the checks below ask for exactly one event and one log line in total.
    s.analytics().clear();
    platform::log::clear_captured();
    ASSERT_TRUE(done(s.call(std::string("events_manager.") + c.call)));
    // An ASSERT, since front() on an empty list would be undefined behaviour.
    ASSERT_EQ(s.analytics().events().size(), 1u);
    EXPECT_EQ(s.analytics().events().front().name, c.event);
    // Level and ground travel inside the event's name, not as parameters; level_up_event, tested
    // below, does it the other way round.
    EXPECT_TRUE(s.analytics().events().front().params.empty());
    EXPECT_EQ(exact_lines(Level::warning, c.copy), 1u);
    // Together with the check before it, this proves that the copy is the sole log line at any
    // level: one warning matches exactly and there is nothing else.
    EXPECT_EQ(platform::log::captured().size(), 1u);
  }
}

TEST(EventsRelay, TheLevelUpEventCarriesTheLevelAsAWholeNumberAndWritesNoCopy) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  ASSERT_TRUE(done(s.wait(0.2)));
  s.analytics().clear();
  platform::log::clear_captured();
  // Level 6 goes out under the analytics service's own level-up name with a single parameter. The
  // expected value is built from an int64, so a level sent as text would not match.
  ASSERT_TRUE(done(s.call("events_manager.level_up_event(6)")));
  ASSERT_EQ(s.analytics().events().size(), 1u);
  const auto& e = s.analytics().events().front();
  EXPECT_EQ(e.name, platform::Analytics::kEventLevelUp);
  ASSERT_EQ(e.params.size(), 1u);
  EXPECT_EQ(e.params[0].name, platform::Analytics::kParameterLevel);
  EXPECT_EQ(e.params[0].value, platform::EventValue(std::int64_t{6}));
  EXPECT_TRUE(platform::log::captured().empty());
}

TEST(EventsRelay, OneRelayLivesThroughTheRoadAndTheLastOneMadeIsTheOneInUse) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  game::events_manager* first = game::events_manager::instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  // The pointer must be the same after two scene loads, and the count of 1 shows that no second
  // relay is left alive beside it.
  EXPECT_EQ(game::events_manager::instance.get(), first);
  EXPECT_EQ(s.engine().find_objects_of_type<game::events_manager>(true).size(), 1u);

  // Adding the component is enough to take over instance, with no scene load or settle() in
  // between. Code that creates another relay therefore also redirects the callers that go through
  // instance.
  auto& second = s.engine().create_object("another relay").add_component<game::events_manager>();
  EXPECT_EQ(game::events_manager::instance.get(), &second);
}

TEST(EventsRelay, TheGameplayScreensRelaysGoThroughItAndAreSkippedWithoutIt) {
  const struct {
    const char* call;
    const char* event;
  } cases[] = {
      {"UIManager.show_Pause_resume_event", "pause_Resume_btn_click"},
      {"UIManager.show_Pause_restart_event", "pause_Restart_btn_click"},
      {"UIManager.show_fail_restart_event", "fail_restart_btn_click"},
      {"UIManager.show_fail_home_event", "fail_home_btn_click"},
      {"UIManager.show_complete_home_event", "complete_home_btn_click"},
  };
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  // The log is emptied for each call but the analytics record is not. An event_count of 1 still
  // holds because the five rows name five different events.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    platform::log::clear_captured();
    ASSERT_TRUE(done(s.call(c.call)));
    EXPECT_EQ(s.event_count(c.event), 1u);
    EXPECT_EQ(exact_lines(Level::warning, c.event), 1u);
  }

  // The relay is destroyed and settled away before the same calls are made again. UIManager then
  // finds no instance, and each call must still succeed.
  s.engine().destroy(game::events_manager::instance->object());
  s.settle();
  ASSERT_FALSE(game::events_manager::instance);
  // The record still holds the events from the first pass, so the second pass is measured against
  // this number and not against 0.
  const auto before = s.analytics().events().size();
  platform::log::clear_captured();
  for (const auto& c : cases) ASSERT_TRUE(done(s.call(c.call)));
  EXPECT_EQ(s.analytics().events().size(), before);
  EXPECT_EQ(platform::log::count_containing("", Level::error), 0u);
}

TEST(EventsRelay, TheProfilePanelsEventsGoThroughIt) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // Loading the main menu already opens the profile panel, so its event is logged before any
  // click.
  EXPECT_EQ(exact_lines(Level::warning, "player_profile_panel"), 1u);
  ASSERT_TRUE(done(s.click("Avatar.ContinueAvatar")));
  EXPECT_EQ(s.event_count("player_profile_ok_clicked"), 1u);
  EXPECT_EQ(exact_lines(Level::warning, "player_profile_ok_clicked"), 1u);

  // Without the relay the panel opens and closes without a word.
  s.engine().destroy(game::events_manager::instance->object());
  s.settle();
  ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
  ASSERT_TRUE(done(s.click("Avatar.ContinueAvatar")));
  // The counts run over the whole session. Both stay at the 1 reached while the relay was alive,
  // the panel's from the scene load and the button's from the first ContinueAvatar click.
  EXPECT_EQ(s.event_count("player_profile_panel"), 1u);
  EXPECT_EQ(s.event_count("player_profile_ok_clicked"), 1u);
}

}  // namespace
