// The spin wheel in the main menu: the draw, the two stretches, the handle, the prizes, the free
// spin's 24-hour wait and the spin paid by an advertisement.
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/device/clock.h"
#include "platform/device/culture.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scripts/progress/SpinWheelManager.h"
#include "scripts/progress/spintimer.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

namespace {

using game::SpinItem;
using game::SpinWheelManager;
using game::spintimer;
using test_support::done;
using test_support::GameSession;

// Seconds credited to each runtime step. The tests add this up rather than read a clock, so the
// durations they check hold only while the runtime advances 60 frames a second.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a list whose slices differ in chance alone, since the draw looks at nothing else here.
// Tests assign it straight to items without calling AutoGenerateSpin, so zero and negative chances
// reach pick_slice as written.
std::vector<SpinItem> slices(std::vector<int> chances) {
  std::vector<SpinItem> out;
  for (int c : chances) out.push_back({"", "", c, platform::colors::white});
  return out;
}

// Feeds every draw value from 0 to 999 to pick_slice, which gives exact shares with no randomness
// or tolerance. A slice that is never drawn gets no entry in the map, so the map's size is the
// number of slices that can win, and expected maps must leave the others out.
std::map<int, int> counts_over_all_draw_values(const SpinWheelManager& wheel) {
  std::map<int, int> n;
  for (int r = 0; r < 1000; ++r) ++n[wheel.pick_slice(r)];
  return n;
}

// The main menu with its wheel panel open.
class Menu : public GameSession {
 public:
  // EXPECT is used because gtest's ASSERT returns from the enclosing function, which a constructor
  // does not allow. A failed load is therefore reported, but the test body still runs, possibly
  // with null pointers.
  Menu() {
    EXPECT_TRUE(done(load_scene("main menu")));
    wheel = engine().find_object_of_type<SpinWheelManager>(true);
    timer = engine().find_object_of_type<spintimer>(true);
    EXPECT_TRUE(wheel && timer);
  }
  // Asks for visibility through all parents, not just the object's own flag. An empty reference
  // counts as not shown, so a false result does not prove that the object exists.
  bool shown(const platform::Ref<platform::Object>& o) const { return o && o->active_in_hierarchy(); }
  // Goes through the button. Tests that must spin while the button is hidden use call() with the
  // same method name instead.
  void press_spin() { EXPECT_TRUE(done(click("SpinWheelManager.OnSpinButtonClick()"))); }
  // Frames until the wheel stops; the seconds it took.
  double spin_to_the_end() {
    // The cap of 60 seconds turns a wheel that never stops into a failed expectation instead of a
    // hang. A normal spin stays far below it: 4.5 s of fast turns, then at most about 6.8 s of
    // slowing down for the last slice.
    double t = 0;
    while (wheel->IsWheelSpinning() && t < 60) {
      runtime().step();
      t += kFrame;
    }
    EXPECT_FALSE(wheel->IsWheelSpinning());
    return t;
  }
  // The count covers all starts of the clip so far, so a caller has to take it before the spin and
  // compare. The cast is there because AudioSystem::of wants a mutable engine while this method is
  // const.
  std::size_t beeps() const {
    return platform::AudioSystem::of(const_cast<platform::Engine&>(engine())).starts_of_clip("click").size();
  }
  // Both pointers refer to objects owned by the loaded scene. After another load_scene they must
  // be looked up again before use.
  SpinWheelManager* wheel = nullptr;
  spintimer* timer = nullptr;
};

TEST(SpinWheelDraw, EachOfTwelveEqualSlicesTakes83Or84OfTheThousandDrawValues) {
  Menu s;
  s.wheel->items = slices(std::vector<int>(12, 1));
  const auto n = counts_over_all_draw_values(*s.wheel);
  // 1000 does not divide by 12: eight slices get 83 values and four get 84, which makes 664 + 336
  // = 1000.
  ASSERT_EQ(n.size(), 12u);
  for (const auto& [slice, count] : n) {
    SCOPED_TRACE(slice);
    EXPECT_TRUE(count == 83 || count == 84) << count;
  }
}

TEST(SpinWheelDraw, ChancesWeighTheDrawAndNegativeOnesCountAsZero) {
  // Expected shares are the chance divided by the sum of the chances that are not negative. For 1,
  // 2, 1, 0 the sum is 4, so each point is worth 250 values and slice 1 gets 500. For 1, -3, 1 the
  // sum counts as 2, and slices 0 and 2 get 500 each.
  const struct {
    const char* what;
    std::vector<int> chances;
    std::map<int, int> expected;  // slice -> draw values out of 1000
  } cases[] = {
      {"weights", {1, 2, 1, 0}, {{0, 250}, {1, 500}, {2, 250}}},
      {"a zero slice between others", {0, 3, 0, 1}, {{1, 750}, {3, 250}}},
      // without the mend the sum is -1 and slice 1 takes every value
      {"a negative chance", {1, -3, 1}, {{0, 500}, {2, 500}}},
      // without the mend the sum is 0 and the step divides by it
      {"a negative chance cancelling the rest", {1, -1, 1}, {{0, 500}, {2, 500}}},
  };
  Menu s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.wheel->items = slices(c.chances);
    EXPECT_EQ(counts_over_all_draw_values(*s.wheel), c.expected);
  }
}

TEST(SpinWheelDraw, AValuePastTheLastSliceTakesTheLastSliceThatCanWin) {
  Menu s;
  // 1000 is one past the last draw value. Slices 3 and 2 have no chance above zero, so the
  // fallback has to walk back to slice 1 and not simply take the end of the list.
  s.wheel->items = slices({1, 1, 0, -2});
  EXPECT_EQ(s.wheel->pick_slice(1000), 1);
}

TEST(SpinWheelDraw, AllChancesZeroAtDrawTimeDrawsEvenlyWithAWarning) {
  Menu s;
  // The zeros are written directly because a rebuild would replace an all-zero list with ones, and
  // the draw would then never meet this case.
  for (SpinItem& item : s.wheel->items) item.chance = 0;  // after the builder ran
  const auto n = counts_over_all_draw_values(*s.wheel);
  ASSERT_EQ(n.size(), 12u);
  for (const auto& [slice, count] : n) EXPECT_TRUE(count == 83 || count == 84) << slice << ": " << count;
  EXPECT_GT(platform::log::count_containing("no slice has a chance above 0", platform::log::Level::warning), 0u);

  // The even fallback must also carry a real spin: the press still starts the wheel and the drawn
  // index stays within the list.
  s.press_spin();
  s.spin_to_the_end();
  EXPECT_GE(s.wheel->selectedItem, 0);
  EXPECT_LT(s.wheel->selectedItem, 12);
}

TEST(SpinWheelDraw, TheSeededSourceGivesTheSameSpinsAndEverySliceCanCome) {
  std::vector<int> first;
  {
    // The inner scope ends the first session before the second one opens, so the two runs share
    // nothing but the seed and the recorded results.
    Menu s;
    platform::Random::of(s.engine()).seed(99);
    for (int i = 0; i < 8; ++i) {
      // The first press uses up the free spin and starts the wait, which hides the button. Each
      // round therefore puts a spin in hand by setting the flag, and calls the handler directly
      // instead of clicking.
      s.timer->ispining = true;
      EXPECT_TRUE(done(s.call("SpinWheelManager.OnSpinButtonClick()")));
      // The slice is already drawn when the press returns, before the wheel has turned. Reading it
      // here or after the stop gives the same index.
      first.push_back(s.wheel->selectedItem);
      s.spin_to_the_end();
    }
  }
  Menu again;
  platform::Random::of(again.engine()).seed(99);
  for (int i = 0; i < 8; ++i) {
    again.timer->ispining = true;
    EXPECT_TRUE(done(again.call("SpinWheelManager.OnSpinButtonClick()")));
    EXPECT_EQ(again.wheel->selectedItem, first[static_cast<std::size_t>(i)]) << "spin " << i;
    again.spin_to_the_end();
  }
}

TEST(SpinWheelSpin, FiveFastTurnsThenASlowDownTo40DegreesASecondOnTheDrawnSlice) {
  Menu s;
  s.press_spin();
  ASSERT_TRUE(s.wheel->isSpinning);
  EXPECT_FALSE(s.wheel->startButton->interactable);
  const int drawn = s.wheel->selectedItem;
  // The target is the centre of the drawn slice, negative because the wheel turns towards falling
  // angles. Slice 4 gives -(4 + 0.5) * 30 = -135 degrees.
  EXPECT_FLOAT_EQ(s.wheel->finalRotation, -(static_cast<float>(drawn) + 0.5f) * 30);

  double fast = 0;
  while (s.wheel->isSpinning) {
    s.runtime().step();
    fast += kFrame;
  }
  ASSERT_TRUE(s.wheel->isSpinningFianl);
  // Five turns of 360 degrees at 400 degrees a second take 4.5 s. The two frames of slack cover
  // the change of stretch being seen only at a frame's end.
  EXPECT_NEAR(fast, 5 * 360 / 400.0, 2 * kFrame);
  EXPECT_EQ(s.wheel->mSpinCount, 5);
  // The slow stretch has to begin at the full speed of the fast one, otherwise the wheel would
  // visibly jerk at the change.
  EXPECT_FLOAT_EQ(s.wheel->mFinalSpinSpeed, 400);

  // The speed falls with the distance: halfway along, halfway between the two speeds.
  const float D = 720 - s.wheel->finalRotation;
  // D is the length of the slow stretch: two more turns plus the way to the centre. For slice 4
  // that is 720 + 135 = 855 degrees.
  float last_speed = 400;
  double slow = 0;
  bool halfway_seen = false;
  while (s.wheel->IsWheelSpinning()) {
    s.runtime().step();
    slow += kFrame;
    // The speed may never rise during the slow stretch; the small margin only absorbs rounding.
    EXPECT_LE(s.wheel->mFinalSpinSpeed, last_speed + 1e-3f);
    last_speed = s.wheel->mFinalSpinSpeed;
    // Distance covered since the slow stretch began. rotationSpin holds the angle within the
    // current turn and mSpinCount the finished turns, five of them fast. With count 6 and
    // rotationSpin at -90 this gives -360 + 720 + 90 = 450 degrees.
    const float d = static_cast<float>(s.wheel->mSpinCount - 7) * 360 + 720 - s.wheel->rotationSpin;
    // Only the first frame past the middle is compared. 220 is the mean of 400 and 40, and the
    // tolerance covers the part of a frame by which the sample overshoots the middle.
    if (!halfway_seen && d >= D / 2) {
      halfway_seen = true;
      EXPECT_NEAR(s.wheel->mFinalSpinSpeed, 220, 5);
    }
  }
  EXPECT_TRUE(halfway_seen);
  EXPECT_NEAR(s.wheel->mFinalSpinSpeed, 40, 1);
  EXPECT_EQ(s.wheel->mSpinCount, 7);
  // Speed linear in distance: the time is D / (400 - 40) * ln(400 / 40).
  EXPECT_NEAR(slow, D / 360.0 * std::log(10.0), 0.05);
  // It stops within a frame past the slice's centre, not snapped to it.
  EXPECT_LE(s.wheel->rotationSpin, s.wheel->finalRotation);
  // At 40 degrees a second one frame covers about 0.67 degrees, so a stop in the first frame past
  // the centre overshoots by less than one degree.
  EXPECT_GT(s.wheel->rotationSpin, s.wheel->finalRotation - 1);
  EXPECT_NEAR(s.wheel->wheel->rotation_z(), s.wheel->rotationSpin, 1e-3);
  EXPECT_TRUE(s.wheel->startButton->interactable);
  EXPECT_EQ(s.wheel->happyParticle->play_count(), 1);
}

TEST(SpinWheelSpin, TheHandleSwingsOutAndBackOverEachSliceAndTicksOncePerSlice) {
  Menu s;
  const std::size_t before = s.beeps();
  s.press_spin();
  const int drawn = s.wheel->selectedItem;
  int samples = 0;
  while (s.wheel->IsWheelSpinning()) {
    s.runtime().step();
    // The frame in which the wheel stops is left out, so the handle is compared only while the
    // wheel is still turning after the step.
    if (!s.wheel->IsWheelSpinning()) break;
    // Where the pointer is inside the slice under it, 0 to 30 degrees, as the wheel turns.
    const double p = std::fmod(std::fmod(-static_cast<double>(s.wheel->rotationSpin), 30) + 30, 30);
    // fmod keeps the sign of its argument, so adding 30 and taking it again brings p into 0 to 30.
    // The handle rises to 45 degrees at 7.5, is back at 0 by 15 and rests for the other half. At
    // rotationSpin -40, p is 10 and the handle stands at 45 - 2.5 / 7.5 * 45 = 30.
    const double expected = p <= 7.5 ? p / 7.5 * 45 : p <= 15 ? 45 - (p - 7.5) / 7.5 * 45 : 0;
    const double angle = s.wheel->handle->get_component<platform::RectTransform>()->rotation_z();
    ASSERT_NEAR(angle, expected, 0.05) << "at " << s.wheel->rotationSpin;
    ++samples;
  }
  // Guards against a loop that ends early and proves nothing. Even the shortest spin, to slice 0,
  // takes about 550 frames.
  EXPECT_GT(samples, 500);
  // One tick for the slice it starts on, one for each slice entered after: 5 fast turns, 2 slow
  // ones and the way to the drawn slice.
  EXPECT_EQ(s.beeps() - before, static_cast<std::size_t>(1 + 60 + 24 + drawn));
}

TEST(SpinWheelSpin, APressWhileTheWheelTurnsOnlyLogsTheEvent) {
  Menu s;
  s.press_spin();
  const int drawn = s.wheel->selectedItem;
  const std::string wait = s.store().get_text("SavedDates");
  // Three frames at 400 degrees a second turn the wheel by about 20 degrees, so it is moving but
  // has not finished a turn. That is why mSpinCount must still be 0 below.
  s.runtime().step(3);
  s.timer->ispining = true;  // even with a spin in hand
  EXPECT_TRUE(done(s.call("SpinWheelManager.OnSpinButtonClick()")));
  EXPECT_EQ(s.wheel->selectedItem, drawn);
  EXPECT_EQ(s.wheel->mSpinCount, 0);
  // The refused press must leave the spin in hand and the stored date alone, or the player would
  // lose a spin for nothing.
  EXPECT_TRUE(s.timer->ispining);
  EXPECT_EQ(s.store().get_text("SavedDates"), wait);
  // One event for the click and one for the call: the event is logged before the handler decides
  // whether the wheel may turn.
  EXPECT_EQ(s.event_count("spin_panel_ok_clicked"), 2u);
}

TEST(SpinWheelSpin, AWheelThatCannotTurnKeepsTheFreeSpin) {
  const struct {
    // Each case breaks a single setting of a working wheel. The lambdas capture nothing, which is
    // what lets them convert to a plain function pointer.
    const char* what;
    void (*spoil)(SpinWheelManager&);
  } cases[] = {
      {"two slices", [](SpinWheelManager& w) { w.items.resize(2); }},
      {"two rounds", [](SpinWheelManager& w) { w.spinRounds = 2; }},
      {"no speed", [](SpinWheelManager& w) { w.spinSpeed = 0; }},
      {"no stopping speed", [](SpinWheelManager& w) { w.minSpinSpeed = -1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Menu s;
    c.spoil(*s.wheel);
    s.press_spin();
    EXPECT_FALSE(s.wheel->IsWheelSpinning());
    // The check on the settings has to come before the spin is used up. In the other order the
    // player would start a 24-hour wait for a wheel that never moved.
    EXPECT_TRUE(s.timer->ispining);
    EXPECT_FALSE(s.store().has("SavedDates"));
    EXPECT_TRUE(s.shown(s.timer->spinButton));
    EXPECT_EQ(s.event_count("spin_panel_ok_clicked"), 1u);
  }
}

TEST(SpinWheelPrize, EachSlicePaysItsPrizeIntoTotalCashAndShowsItsMessage) {
  const struct {
    int slice;
    int prize;
    const char* message;
  } table[] = {
      {0, 1000, "You Won 1000 coins"},   {1, 0, "Better Luck Next Time"}, {2, 7500, "You Won 7500 coins"},
      {3, 250, "You Won 250 coins"},     {4, 10000, "You Won 10000 coins"}, {5, 200, "You Won 200 coins"},
      {6, 2500, "You Won 2500 coins"},   {7, 100, "You Won 100 coins"},     {8, 5000, "You Won 5000 coins"},
      {9, 50, "You Won 50 coins"},       {10, 25000, "You Won 25000 coins"}, {11, 500, "You Won 500 coins"},
      {12, 0, "before"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.slice);
    Menu s;
    s.store().set_int("TotalCash", 7);
    s.store().set_int("coins", 300);
    s.timer->coinstext->text = "before";
    s.wheel->selectedItem = row.slice;
    s.wheel->OnFinishedSpin();
    // The tally as it was kept, and the balance the message promises.
    EXPECT_EQ(s.store().get_int("TotalCash"), 7 + row.prize);
    EXPECT_EQ(s.store().get_int("coins"), 300 + row.prize);
    EXPECT_EQ(s.wheel->sorry, row.slice == 1);
    EXPECT_TRUE(done(s.wait(1.9)));
    EXPECT_FALSE(s.shown(s.timer->congratspanel));
    EXPECT_TRUE(done(s.wait(0.2)));
    EXPECT_TRUE(s.shown(s.timer->congratspanel));
    EXPECT_EQ(s.shown(s.timer->confetti), row.slice != 1);
    EXPECT_EQ(s.timer->coinstext->text, row.message);
  }
}

// Only slice 6 can come up: 2500 coins.
void rig_for_slice_6(SpinWheelManager& wheel) {
  for (SpinItem& item : wheel.items) item.chance = 0;
  wheel.items[6].chance = 1;
}

TEST(SpinWheelPrize, ASpinThatStartedIsPaidWhateverIsClosed) {
  const struct {
    const char* what;
    double after;     // seconds after the press; 0: a second after the wheel stopped
    bool leave_menu;  // else the panel's close button
  } cases[] = {
      {"closed while it turns fast", 1, false},
      {"closed while it slows down", 8, false},
      {"closed before the result shows", 0, false},
      {"the menu left while it turns", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Menu s;
    rig_for_slice_6(*s.wheel);
    const int coins = s.store().get_int("coins", 0);
    s.press_spin();
    ASSERT_TRUE(s.wheel->IsWheelSpinning());
    if (c.after > 0) {
      ASSERT_TRUE(done(s.wait(c.after)));
      ASSERT_TRUE(s.wheel->IsWheelSpinning()) << "stopped before it was closed";
    } else {
      s.spin_to_the_end();
      ASSERT_TRUE(done(s.wait(1)));
      ASSERT_FALSE(s.shown(s.timer->congratspanel));
    }
    ASSERT_TRUE(done(c.leave_menu ? s.load_scene("gameplay") : s.click("spintimer.CloseSpinner()")));
    EXPECT_EQ(s.store().get_int("coins", 0), coins + 2500);
    EXPECT_EQ(s.store().get_int("TotalCash", 0), 2500);
    if (c.leave_menu) continue;
    // Opened again, it stands on the slice with its result up, and pays nothing twice.
    ASSERT_TRUE(done(s.click("spintimer.OpenSpinner()")));
    EXPECT_FALSE(s.wheel->IsWheelSpinning());
    EXPECT_TRUE(s.shown(s.timer->congratspanel));
    EXPECT_EQ(s.timer->coinstext->text, "You Won 2500 coins");
    EXPECT_TRUE(s.wheel->startButton->interactable);
    ASSERT_TRUE(done(s.wait(10)));
    EXPECT_EQ(s.store().get_int("coins", 0), coins + 2500);
  }
}

TEST(SpinWheelPrize, ASpinTheAppClosedOnIsPaidByTheNextMenu) {
  const struct {
    const char* what;
    std::int32_t due;  // as a run that ended mid-spin left it
    int paid;
  } cases[] = {{"a winning slice", 6, 2500}, {"the losing slice", 1, 0}, {"no slice at all", 12, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameSession s;
    s.set_pref_int("coins", 300);
    s.set_pref_int(SpinWheelManager::kSpinDueKey, c.due);
    s.set_pref_int("FirstSpin", 1);  // a later launch, whose menu puts the wheel away at once
    ASSERT_TRUE(done(s.load_scene("main menu")));
    ASSERT_EQ(s.shown("MenuManager.spinWheelPanel"), false);
    EXPECT_EQ(s.store().get_int("coins"), 300 + c.paid);
    EXPECT_EQ(s.store().get_int("TotalCash", 0), c.paid);
    EXPECT_FALSE(s.store().has(SpinWheelManager::kSpinDueKey));
  }
  // A spin keeps its slice in the saved state only while it is under way.
  Menu s;
  s.press_spin();
  EXPECT_EQ(s.store().get_int(SpinWheelManager::kSpinDueKey, -1), s.wheel->selectedItem);
  s.spin_to_the_end();
  EXPECT_FALSE(s.store().has(SpinWheelManager::kSpinDueKey));
}

TEST(SpinWheelPrize, ALosingSpinKeepsTheConfettiAwayUntilTheBackButtonClearsIt) {
  Menu s;
  s.wheel->selectedItem = 1;
  s.wheel->OnFinishedSpin();
  EXPECT_TRUE(done(s.wait(2.1)));
  EXPECT_TRUE(done(s.call("spintimer.closeresult()")));  // closed without the back button
  s.wheel->selectedItem = 0;
  s.wheel->OnFinishedSpin();
  EXPECT_TRUE(done(s.wait(2.1)));
  // The losing spin set sorry, and neither closeresult nor the later win resets it. The message is
  // the winner's, but the confetti stays off until soundmainmenu clears the flag.
  EXPECT_FALSE(s.shown(s.timer->confetti));
  EXPECT_EQ(s.timer->coinstext->text, "You Won 1000 coins");
  // The back button: its sound, the advertisement hook and the panel closing.
  EXPECT_TRUE(done(s.click("spintimer.soundmainmenu()")));
  EXPECT_FALSE(s.shown(s.timer->congratspanel));
  EXPECT_FALSE(s.wheel->sorry);
  EXPECT_TRUE(s.timer->audioSource->is_playing());
}

TEST(SpinWheelTimer, ASpinStartsA24HourWaitCountedDownOnTheTimerPanel) {
  Menu s;
  EXPECT_EQ(s.timer->timeText->text, "Collect Reward!!");
  EXPECT_TRUE(s.shown(s.timer->arrow));
  EXPECT_FALSE(s.shown(s.timer->watchadforspin));
  // Taken before the press, so the stored date can be measured against it. The text drops
  // fractions of a second, hence the tolerance of one second.
  const platform::DateTime pressed = platform::local_now();
  s.press_spin();
  // The spin is used up and the wait starts at the press, not when the wheel stops.
  EXPECT_FALSE(s.timer->ispining);
  EXPECT_FALSE(s.shown(s.timer->spinButton));
  EXPECT_FALSE(s.shown(s.timer->arrow));
  EXPECT_TRUE(s.shown(s.timer->watchadforspin));
  // In the culture's general date-and-time text, to the second.
  const auto stored = platform::parse_general(s.store().get_text("SavedDates"));
  ASSERT_TRUE(stored);
  EXPECT_NEAR(platform::seconds_between(pressed, *stored), 24 * 3600, 1);
  // rfind with position 0 tests for a prefix. Leaving off the last digit accepts 50 to 59 seconds.
  EXPECT_EQ(s.timer->timeText->text.rfind("Wait For Reward \n23:59:5", 0), 0u) << s.timer->timeText->text;

  // Just over 1 h 2 min 3 s before the end when the countdown next ticks, within a second.
  s.clock().set(*stored - std::chrono::seconds(3724));
  const std::string before = s.timer->timeText->text;
  EXPECT_TRUE(done(s.wait_until([&] { return s.timer->timeText->text != before; }, 1.1, "the next tick")));
  EXPECT_EQ(s.timer->timeText->text, "Wait For Reward \n1:2:3");

  // The countdown ends a second after it first finds the date passed.
  s.clock().set(*stored + std::chrono::seconds(1));
  // Up to one second until a tick finds the date passed, one more until the countdown ends, and a
  // little slack.
  EXPECT_TRUE(done(s.wait(2.05)));
  EXPECT_EQ(s.timer->timeText->text, "Collect Reward!!");
  EXPECT_TRUE(s.shown(s.timer->spinButton));
  EXPECT_TRUE(s.shown(s.timer->arrow));
  EXPECT_FALSE(s.shown(s.timer->watchadforspin));
}

TEST(SpinWheelTimer, AWaitThatEndsWithThePanelOpenGivesOneSpinAndStartsTheNextWait) {
  Menu s;
  s.press_spin();
  s.spin_to_the_end();
  const auto stored = platform::parse_general(s.store().get_text("SavedDates"));
  ASSERT_TRUE(stored);
  s.clock().set(*stored + std::chrono::seconds(1));
  EXPECT_TRUE(done(s.wait(2.05)));
  ASSERT_TRUE(s.shown(s.timer->spinButton));
  // The end of the countdown hands the spin back by itself, without reopening the panel or
  // reloading the scene.
  EXPECT_TRUE(s.timer->ispining);

  s.press_spin();
  EXPECT_TRUE(s.wheel->IsWheelSpinning());
  const auto next = platform::parse_general(s.store().get_text("SavedDates"));
  ASSERT_TRUE(next);
  // The second press must replace the expired date. If the old one stayed, the next wait would
  // already be over.
  EXPECT_GT(*next, *stored);
  s.spin_to_the_end();
  // No third spin on the same wait, even called past the hidden button.
  EXPECT_TRUE(done(s.call("SpinWheelManager.OnSpinButtonClick()")));
  EXPECT_FALSE(s.wheel->IsWheelSpinning());
}

TEST(SpinWheelTimer, AMenuOpenedDuringAWaitShowsTheCountdownAndOffersNoFreeSpin) {
  Menu s;
  // Written in the same general format the timer reads back, and before the reload, because the
  // timer looks at the stored date when the scene starts.
  s.store().set_text("SavedDates", platform::format_general(platform::local_now() + std::chrono::hours(5)));
  EXPECT_TRUE(done(s.load_scene("main menu")));
  // A later menu start puts the wheel away; the player opens it.
  EXPECT_TRUE(done(s.call("spintimer.OpenSpinner()")));
  // The reload made new objects, so the pointers taken by the constructor no longer refer to the
  // current menu.
  s.wheel = s.engine().find_object_of_type<SpinWheelManager>(true);
  s.timer = s.engine().find_object_of_type<spintimer>(true);
  EXPECT_FALSE(s.shown(s.timer->spinButton));
  EXPECT_TRUE(s.shown(s.timer->watchadforspin));
  EXPECT_FALSE(s.timer->ispining);
  EXPECT_EQ(s.timer->timeText->text.rfind("Wait For Reward \n4:59:5", 0), 0u) << s.timer->timeText->text;
  EXPECT_TRUE(done(s.call("SpinWheelManager.OnSpinButtonClick()")));
  EXPECT_FALSE(s.wheel->IsWheelSpinning());
}

TEST(SpinWheelTimer, AStoredDateThatDoesNotReadIsDueNowWithAWarning) {
  for (const char* text : {"next tuesday", "2026-03-01 10:00:00", ""}) {
    SCOPED_TRACE(text);
    // A bare session is used in place of Menu because the text has to be in the store before the
    // menu loads for the first time.
    GameSession s;
    s.store().set_text("SavedDates", text);
    ASSERT_TRUE(s.script("load-scene \"main menu\"\nexpect-text spintimer.timeText \"Collect Reward!!\"\n"
                         "expect-active spintimer.spinButton true"));
    EXPECT_GT(platform::log::count_containing("does not read as a date", platform::log::Level::warning), 0u);
  }
}

TEST(SpinWheelAd, WatchingDuringAWaitGivesASpinAtOnceAndTheSpinStartsANewWait) {
  Menu s;
  s.press_spin();
  s.spin_to_the_end();
  // Before any advertisement was watched this hook must log nothing. The same call at the end of
  // the test, after the rewarded spin, logs its warning once.
  EXPECT_TRUE(done(s.call("spintimer.showStaticAd()")));
  EXPECT_EQ(platform::log::count_containing("spin watch Ad ", platform::log::Level::warning), 0u);
  s.clock().advance(3600.0);

  EXPECT_TRUE(done(s.call("spintimer.watchtospin()")));
  EXPECT_TRUE(platform::log::contains("Run"));
  EXPECT_TRUE(s.timer->ispining);
  // The flag is static, so it belongs to the class and is shared by all timer objects.
  EXPECT_TRUE(spintimer::spinwatch_ad);
  EXPECT_TRUE(s.shown(s.timer->spinButton));
  EXPECT_TRUE(s.shown(s.timer->arrow));
  EXPECT_FALSE(s.shown(s.timer->watchadforspin));
  EXPECT_EQ(s.timer->timeText->text, "Collect Reward!!");
  // The old date is removed, not just ignored. Were it kept, the remaining 23 hours would still
  // count against the player at the next menu start.
  EXPECT_FALSE(s.store().has("SavedDates"));
  EXPECT_TRUE(done(s.wait(2)));  // no countdown writes over it
  EXPECT_EQ(s.timer->timeText->text, "Collect Reward!!");

  const platform::DateTime pressed = platform::local_now();
  s.press_spin();
  EXPECT_TRUE(s.wheel->IsWheelSpinning());
  const auto stored = platform::parse_general(s.store().get_text("SavedDates"));
  ASSERT_TRUE(stored);
  // The new wait is measured from this press; nothing of the earlier wait is carried over.
  EXPECT_NEAR(platform::seconds_between(pressed, *stored), 24 * 3600, 1);
  EXPECT_TRUE(done(s.call("spintimer.showStaticAd()")));
  EXPECT_EQ(platform::log::count_containing("spin watch Ad ", platform::log::Level::warning), 1u);
}

// The same panel is built for the gameplay scene, so its button carries the same binding.
TEST(SpinWheelAd, TheWatchButtonPlaysAVideoThatGivesASpin) {
  GameSession s;
  // From a launch, so the ad manager of the start-up road is there.
  ASSERT_TRUE(s.script("launch\nwalk-to-menu\nclick spintimer.OpenSpinner()\ncall spintimer.onclick()"));
  auto* timer = s.engine().find_object_of_type<spintimer>(true);
  ASSERT_TRUE(timer);
  ASSERT_TRUE(timer->watchadforspin->active_in_hierarchy());
  const std::size_t impressions = s.event_count("ad_impression");
  ASSERT_TRUE(done(s.tap("RewardManagerMediation.ShowRewardedAd(7)")));
  ASSERT_TRUE(done(s.wait_until([&] { return timer->spinButton->active_in_hierarchy(); }, 10, "the spin paid by the video")));
  EXPECT_GT(s.event_count("ad_impression"), impressions);
  EXPECT_TRUE(timer->ispining);
  EXPECT_FALSE(timer->watchadforspin->active_in_hierarchy());
  EXPECT_FALSE(s.store().has("SavedDates"));
  ASSERT_TRUE(done(s.wait_until([&] { return s.can_tap("SpinWheelManager.OnSpinButtonClick()"); }, 10, "the video to close")));
  ASSERT_TRUE(done(s.tap("SpinWheelManager.OnSpinButtonClick()")));
  EXPECT_TRUE(SpinWheelManager::instance->IsWheelSpinning());
}

TEST(SpinWheelPanel, TheBuilderLaysOutTwelveSlicesFromTheirList) {
  Menu s;
  platform::Object& root = *s.wheel->autoGenerateParent;
  ASSERT_EQ(root.transform().child_count(), 4u);  // slices, spaces, pins, items
  EXPECT_FLOAT_EQ(s.wheel->itemDegree, 30);
  platform::Object& slice_group = root.transform().child(0)->object();
  EXPECT_EQ(slice_group.name(), "slices");
  ASSERT_EQ(slice_group.transform().child_count(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    platform::Object& slice = slice_group.transform().child(i)->object();
    EXPECT_EQ(slice.name(), "slice " + std::to_string(i));
    auto* img = slice.get_component<platform::Image>();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->fill_method, platform::FillMethod::radial360);
    EXPECT_NEAR(img->fill_amount(), 1.0f / 12, 1e-6);
    EXPECT_EQ(img->color, s.wheel->items[i].color);
    // Slice i is turned by (i + 1) * 30 degrees, folded into the range from -180 up to 180. For i
    // = 6 that is 210, which becomes 390 mod 360 - 180 = -150.
    const float turn = std::fmod(30.0f * static_cast<float>(i + 1) + 180, 360) - 180;
    EXPECT_NEAR(slice.get_component<platform::RectTransform>()->rotation_z(), turn, 1e-3);
  }
  platform::Object* label = s.engine().find("item text 4", true);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->get_component<platform::Text>()->text, s.wheel->items[4].text);
}

TEST(SpinWheelPanel, EditingTheWheelRebuildsIt) {
  Menu s;
  s.wheel->TestAddRandomSlice();
  EXPECT_EQ(s.wheel->items.size(), 13u);
  EXPECT_EQ(s.wheel->items.back().text.rfind("test", 0), 0u);
  EXPECT_NEAR(s.wheel->itemDegree, 360.0f / 13, 1e-4);
  // The list and itemDegree change at once, but the scene objects are counted after one step, when
  // the rebuild has settled.
  s.runtime().step();
  EXPECT_EQ(s.wheel->autoGenerateParent->transform().child(0)->object().transform().child_count(), 13u);
  s.wheel->TestRemoveLastSlice();
  s.wheel->RemoveSlice(0);
  s.runtime().step();
  EXPECT_EQ(s.wheel->items.size(), 11u);
  // Removing slice 0 moves every later slice down by one, so the losing slice, formerly at index
  // 1, now supplies the first label.
  EXPECT_EQ(s.engine().find("item text 0", true)->get_component<platform::Text>()->text, "Sorry");

  // A list with no chance gets equal ones; a negative chance leaves the wheel as it was.
  for (SpinItem& item : s.wheel->items) item.chance = 0;
  s.wheel->AutoGenerateSpin();
  for (const SpinItem& item : s.wheel->items) EXPECT_EQ(item.chance, 1);
  // A negative chance makes the rebuild refuse, so the scene keeps its 11 slice objects even
  // though AddSlice was called.
  s.wheel->items[3].chance = -1;
  s.wheel->AddSlice("new", "", 1, platform::colors::red);
  s.runtime().step();
  EXPECT_EQ(s.wheel->autoGenerateParent->transform().child(0)->object().transform().child_count(), 11u);
}

TEST(SpinWheelPanel, TheCloseButtonHidesThePanelAndTheOpenerBringsItBack) {
  GameSession s;
  // The script checks the panel before touching it, so it also establishes that a first menu start
  // opens the wheel unasked. Closing leaves a mark in Opendailyreward.
  ASSERT_TRUE(s.script(R"(
    load-scene "main menu"
    expect-active MenuManager.spinWheelPanel true
    expect-event-count "spin_panel" 1
    click spintimer.CloseSpinner()
    expect-active MenuManager.spinWheelPanel false
    expect-pref-int Opendailyreward 1
    click spintimer.OpenSpinner()
    expect-active MenuManager.spinWheelPanel true
    expect-text spintimer.timeText "Collect Reward!!"
  )"));
}

}  // namespace
