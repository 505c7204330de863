// The daily reward calendar, played in the main menu scene: claims, the 24-hour wait and its
// countdown, and what a stored date that no longer reads does.
#include "platform/device/clock.h"
#include "platform/device/culture.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "scripts/progress/DailyRewardNew.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using game::DailyRewardNew;
using test_support::done;
using test_support::GameSession;
using namespace std::chrono_literals;

constexpr double kDay = 86400;
constexpr const char* kClaimNow = "You can Claim Now";
// The space and the line break are part of the text. Tests look for this prefix with rfind(..., 0)
// == 0, which is true only for a match at the very start.
constexpr const char* kWait = "Wait For Reward \n";

DailyRewardNew& daily(GameSession& s) { return *s.find("DailyRewardNew")->get_component<DailyRewardNew>(); }

// Child 0 of a card marks the day that can be claimed and child 4 a day already claimed. A card
// that cannot be found counts as not showing.
bool card_shows(GameSession& s, int day, int child) {
  platform::Object* card = s.find("DailyRewardNew.daysReward[" + std::to_string(day) + "]");
  return card && card->transform().child(static_cast<std::size_t>(child))->object().active_self();
}

// A session that is already in the main menu. Tests that need stored values or a set clock before
// the scene loads use GameSession directly, because this constructor loads it at once.
struct Menu : GameSession {
  // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
  Menu() { EXPECT_TRUE(done(load_scene("main menu"))); }
  // The leading :: picks the free function; without it the member's own name would hide that
  // function.
  DailyRewardNew& daily() { return ::daily(*this); }
  bool card_shows(int day, int child) { return ::card_shows(*this, day, child); }
  std::string countdown() { return text("DailyRewardNew.timeDues").value_or("?"); }
  // Past the end of the wait and the loop's last second.
  void pass_the_wait() {
    // The end of the wait is stored as a date, so moving the clock is enough to pass it. The
    // countdown loop still needs running time to notice.
    move_clock(kDay);
    EXPECT_TRUE(done(wait(2.5)));
  }
};

TEST(DailyReward, TheFirstClaimPaysDayOneAndStartsAWaitOfADay) {
  Menu s;
  EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), true);
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), true);
  EXPECT_EQ(s.countdown(), kClaimNow);
  const auto coins = s.pref_int("coins");
  const platform::DateTime claimed_at = platform::local_now();

  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  EXPECT_EQ(s.text("DailyRewardNew.rewardText"), "You Got 500 Coins");
  EXPECT_EQ(s.shown("DailyRewardNew.rewardPannel"), true);
  EXPECT_EQ(s.pref_int("Mycoins"), 100);
  EXPECT_EQ(s.pref_int("RewardDay"), 1);
  ASSERT_TRUE(coins);
  EXPECT_EQ(s.pref_int("coins"), *coins + 500);  // the prize announced is in the balance
  EXPECT_EQ(platform::log::count_containing("claim_daily_reward"), 1u);
  const auto due = platform::parse_general(s.pref_text("SavedDatee").value_or(""));
  ASSERT_TRUE(due);
  EXPECT_NEAR(platform::seconds_between(claimed_at, *due), kDay, 1.0);

  EXPECT_EQ(s.shown("DailyRewardNew.claim"), false);
  EXPECT_EQ(s.shown("DailyRewardNew.close"), true);
  ASSERT_TRUE(done(s.wait(1.2)));
  EXPECT_EQ(s.countdown().rfind(std::string(kWait) + "23:59:", 0), 0u) << s.countdown();
}

TEST(DailyReward, EachDayPaysItsPrizeAndTheSeventhWritesTheBallKeys) {
  const struct {
    int day;
    const char* text;
    int coins;  // into the balance
  } cases[] = {{0, "You Got 500 Coins", 500}, {1, "You Got 1000 Coins", 1000}, {2, "You Got 2500 Coins", 2500},
               {3, "You Got 50 Chips", 0},    {4, "You Got 5000 Coins", 5000}, {5, "You Got 100 Chips", 0},
               {6, "All GAME UNLOCKED", 0}};
  Menu s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    ASSERT_EQ(s.pref_int("RewardDay").value_or(0), c.day);
    const int before = s.store().get_int("coins", 0);
    ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
    EXPECT_EQ(s.text("DailyRewardNew.rewardText"), c.text);
    EXPECT_EQ(s.store().get_int("coins", 0), before + c.coins);
    EXPECT_EQ(s.pref_int("Mycoins"), 100 * (c.day + 1));
    EXPECT_EQ(s.store().has("UnlockedBall0"), c.day == 6);
    ASSERT_TRUE(done(s.click("DailyRewardNew.CloseReward")));
    s.pass_the_wait();
  }
  for (int n = 0; n < 14; ++n) EXPECT_EQ(s.pref_text("UnlockedBall" + std::to_string(n)), "Purchased") << n;
  EXPECT_FALSE(s.store().has("UnlockedBall14"));
  for (const std::string& key : s.store().keys())
    EXPECT_EQ(key.find("ballUnlockedStatus"), std::string::npos) << "the daily reward changed ball ownership: " << key;

  // After the week the calendar no longer opens by itself, but an eighth claim still counts and
  // waits, and changes nothing else.
  EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), true);
  const auto coins_after_the_week = s.pref_int("coins");
  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  EXPECT_EQ(s.pref_int("RewardDay"), 8);
  EXPECT_EQ(s.pref_int("Mycoins"), 700);
  EXPECT_EQ(s.pref_int("coins"), coins_after_the_week);
  EXPECT_EQ(s.text("DailyRewardNew.rewardText"), "All GAME UNLOCKED");
  EXPECT_EQ(s.shown("DailyRewardNew.rewardPannel"), true);
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), false);
  for (int day = 0; day < 7; ++day) EXPECT_FALSE(s.card_shows(day, 0)) << day;
}

TEST(DailyReward, AClaimDuringTheWaitDoesNothing) {
  Menu s;
  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  const auto due = s.pref_text("SavedDatee");
  ASSERT_TRUE(done(s.click("DailyRewardNew.CloseReward")));
  // Closing the popup keeps the claim button away while the wait runs.
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), false);
  EXPECT_EQ(s.countdown().rfind(kWait, 0), 0u) << s.countdown();

  // Tried right after the claim and again with about five seconds left, so the refusal does not
  // depend on how much of the wait has passed.
  for (double later : {0.0, kDay - 5}) {
    SCOPED_TRACE(later);
    s.move_clock(later);
    // The claim button is hidden during the wait, so the handler is called directly instead of
    // being clicked.
    ASSERT_TRUE(done(s.call("DailyRewardNew.onCalim")));
    EXPECT_EQ(s.pref_int("RewardDay"), 1);
    EXPECT_EQ(s.pref_int("Mycoins"), 100);
    EXPECT_EQ(s.pref_text("SavedDatee"), due);
    // A refused claim must not start a second countdown beside the running one.
    EXPECT_EQ(s.daily().running_task_count(), 1u);
  }
  // Covers the five seconds that are left and the loop's last second.
  ASSERT_TRUE(done(s.wait(7)));
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), true);
  EXPECT_EQ(s.countdown(), kClaimNow);
  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  EXPECT_EQ(s.pref_int("RewardDay"), 2);
  EXPECT_EQ(s.text("DailyRewardNew.rewardText"), "You Got 1000 Coins");
  // The launch's check had ended; the claim's countdown is the only one.
  EXPECT_EQ(s.daily().running_task_count(), 1u);
}

TEST(DailyReward, TheCountdownReadsHoursMinutesAndSecondsWithoutPadding) {
  const struct {
    std::chrono::microseconds span;
    const char* text;
  } cases[] = {{1h + 2min + 3s, "1:2:3"}, {23h + 59min + 59s, "23:59:59"}, {5s, "0:0:5"}, {24h + 5s, "0:0:5"}};
  for (const auto& c : cases) EXPECT_EQ(DailyRewardNew::wait_text(c.span), std::string(kWait) + c.text);
  EXPECT_EQ(DailyRewardNew::GetFormattedTime(1h + 2min + 3s), "01:02:03");

  // In the scene, a wait stored as 1 h 2 min 3.5 s from now counts down from 1:2:3.
  GameSession s;
  // The clock is set before the scene loads, so that the stored date lies a known span ahead when
  // the calendar reads it.
  ASSERT_TRUE(done(s.set_clock("2026-03-01 09:00:00")));
  s.set_pref_text("SavedDatee", platform::format_general(platform::DateTime{2026, 3, 1, 10, 2, 3}));
  ASSERT_TRUE(done(s.load_scene("main menu")));
  const std::string first = s.text("DailyRewardNew.timeDues").value_or("");
  EXPECT_EQ(first.rfind(std::string(kWait) + "1:2:", 0), 0u) << first;
  // Longer than one second, so the text has to change at least once.
  ASSERT_TRUE(done(s.wait(1.1)));
  EXPECT_NE(s.text("DailyRewardNew.timeDues"), first);
}

TEST(DailyReward, AStoredDateThatDoesNotReadMakesTheRewardDueWithAWarning) {
  GameSession s;
  // Hour 25 and minute 61 do not exist, so the text cannot be read as a date.
  s.set_pref_text("SavedDatee", "31.12.2026 25:61:00");
  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_GE(platform::log::count_containing("31.12.2026 25:61:00", platform::log::Level::warning), 1u);
  EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), true);
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), true);
  EXPECT_EQ(s.text("DailyRewardNew.timeDues"), kClaimNow);
  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  EXPECT_EQ(s.pref_int("RewardDay"), 1);
  // The claim replaces the unreadable text with a date that parses, so the next wait can work as
  // usual.
  EXPECT_TRUE(platform::parse_general(s.pref_text("SavedDatee").value_or("")));
}

TEST(DailyReward, TheWaitSurvivesARestartAndTheCountdownRunsWhileTheCalendarIsClosed) {
  Menu s;
  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  // Loading the scene again stands for a restart: its objects are built anew and only the stored
  // values carry the wait over.
  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), false);
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), false);
  // Read while the calendar is closed. A different text after reopening means that the countdown
  // either kept running or was brought up to date.
  const std::string before = s.countdown();
  ASSERT_TRUE(done(s.wait(2.1)));
  ASSERT_TRUE(done(s.click("Mainmenu.OpenDailyreward")));
  EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), true);
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), false);
  EXPECT_NE(s.countdown(), before);
  EXPECT_EQ(s.countdown().rfind(kWait, 0), 0u) << s.countdown();
  ASSERT_TRUE(done(s.click("Mainmenu.CloseDailyreward")));
  EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), false);
}

TEST(DailyReward, AWaitEndingWhileTheMenuIsOpenShowsTheCalendarOnlyWhenTheTutorialFlagAllows) {
  const struct {
    int reward_day;
    int menu_tutorial;
    bool shown;
  } cases[] = {{3, 0, false}, {3, 1, true}, {7, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "RewardDay " << c.reward_day << " MenuTutorial " << c.menu_tutorial);
    GameSession s;
    ASSERT_TRUE(done(s.set_clock("2026-03-01 09:00:00")));
    s.set_pref_int("RewardDay", c.reward_day);
    s.set_pref_int("MenuTutorial", c.menu_tutorial);
    // Five seconds after the clock set above, so the wait is still running when the menu loads and
    // ends during the seven seconds below.
    s.set_pref_text("SavedDatee", platform::format_general(platform::DateTime{2026, 3, 1, 9, 0, 5}));
    ASSERT_TRUE(done(s.load_scene("main menu")));
    EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), false);
    ASSERT_TRUE(done(s.wait(7)));
    EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), c.shown);
    // The button's own active state is checked because the calendar around it may be hidden, in
    // which case the button is not shown either.
    EXPECT_TRUE(s.find("DailyRewardNew.claim")->active_self());
    EXPECT_EQ(s.text("DailyRewardNew.timeDues"), kClaimNow);
  }
}

TEST(DailyReward, TheCardsMarkClaimedDaysAndTheDayToClaim) {
  // d is the number of days already claimed. With 3, cards 0 to 2 are marked as claimed, card 3
  // can be claimed and cards 4 to 6 carry neither mark; with 7, all cards are claimed. No date is
  // stored, so no wait is in the way.
  for (int d : {0, 3, 6, 7}) {
    SCOPED_TRACE(d);
    GameSession s;
    s.set_pref_int("RewardDay", d);
    ASSERT_TRUE(done(s.load_scene("main menu")));
    for (int day = 0; day < 7; ++day) {
      EXPECT_EQ(card_shows(s, day, 0), day == d) << day;
      EXPECT_EQ(card_shows(s, day, 4), day < d) << day;
    }
    // After seven days there is no day left whose picture could be shown.
    if (d < 7) {
      auto* target = s.find("DailyRewardNew.TargetSprite")->get_component<platform::Image>();
      EXPECT_EQ(target->sprite, daily(s).rewardSprite[static_cast<std::size_t>(d)]);
    }
    EXPECT_EQ(s.shown("DailyRewardNew.daily_rewardpannel"), d < 7);
  }
}

TEST(DailyReward, AdvancingADayEndsTheWait) {
  Menu s;
  ASSERT_TRUE(done(s.click("DailyRewardNew.onCalim")));
  ASSERT_TRUE(done(s.call("DailyRewardNew.Advance1day")));
  // The wait ends because its stored date is removed, not because the clock moves, and the
  // countdown stops with it.
  EXPECT_FALSE(s.store().has("SavedDatee"));
  EXPECT_EQ(s.shown("DailyRewardNew.claim"), true);
  EXPECT_EQ(s.countdown(), kClaimNow);
  EXPECT_EQ(s.daily().running_task_count(), 0u);
  // Without a stored date the next claim goes through at once and counts as day two.
  ASSERT_TRUE(done(s.call("DailyRewardNew.onCalim")));
  EXPECT_EQ(s.pref_int("RewardDay"), 2);
}

}  // namespace
