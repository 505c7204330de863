#include "scripts/progress/DailyRewardNew.h"

#include "platform/device/clock.h"
#include "platform/device/countdown.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scripts/progress/DateTimeExtension_New.h"

#include <fmt/format.h>

#include <chrono>
#include <string_view>

namespace game {

namespace {

constexpr const char* kRewardDay = "RewardDay";
constexpr const char* kSavedDate = "SavedDatee";

struct DayPrize {
  int amount;
  std::string_view unit;
};
constexpr std::string_view kCoinsUnit = " Coins";
constexpr DayPrize kPrizes[] = {{500, kCoinsUnit}, {1000, kCoinsUnit}, {2500, kCoinsUnit}, {50, " Chips"},
                                {5000, kCoinsUnit}, {100, " Chips"}};

}  // namespace

DailyRewardNew::DailyRewardNew() {
  publish("onCalim", &DailyRewardNew::onCalim);
  publish("CloseReward", &DailyRewardNew::CloseReward);
  publish("Advance1day", &DailyRewardNew::Advance1day);
  publish("updateUi", &DailyRewardNew::updateUi);
  publish("unlockAllBalls", &DailyRewardNew::unlockAllBalls);
  // CheckTimer returns a Task, so a call by name has to go through start_task to run it.
  publish("CheckTimer", 0, [this](const platform::Args&) { start_task(CheckTimer()); });
  publish("CheckTimerForNow", 0, [this](const platform::Args&) { start_task(CheckTimerForNow()); });
  publish_field("daysReward", &daysReward);
  publish_field("TargetSprite", &TargetSprite);
  publish_field("timeDues", &timeDues);
  publish_field("rewardText", &rewardText);
  publish_field("daily_rewardpannel", &daily_rewardpannel);
  publish_field("rewardPannel", &rewardPannel);
  publish_field("avatarPanel", &avatarPanel);
  publish_field("claim", &claim);
  publish_field("close", &close);
}

platform::Store& DailyRewardNew::store() const { return platform::Store::of(engine()); }

// Positive while the wait lasts, zero or negative once the reward is due.
platform::Micros DailyRewardNew::remaining() const {
  return DateTimeExtension_New::GetSavedDate_News(store(), kSavedDate) - platform::local_now();
}

void DailyRewardNew::show(const platform::Ref<platform::Object>& o, bool shown) {
  if (o) o->set_active(shown);
}

std::string DailyRewardNew::GetFormattedTime(platform::Micros span) { return platform::countdown_text_padded(span); }

std::string DailyRewardNew::wait_text(platform::Micros span) {
  return std::string(kWaitPrefix) + "\n" + platform::countdown_text(span);
}

void DailyRewardNew::start() {
  updateUi();
  start_task(CheckTimer());
}

void DailyRewardNew::updateUi() {
  const int d = store().get_int(kRewardDay, 0);
  for (std::size_t i = 0; i < daysReward.size(); ++i) {
    platform::Object* card = daysReward[i].get();
    if (!card) continue;
    platform::Transform& t = card->transform();
    // These numbers fix the order of a card's children: 0 is the mark for the current day, 4 the
    // claimed sign.
    platform::Transform* mark = t.child(0);
    platform::Transform* claimed = t.child(4);
    if (!mark || !claimed) {
      platform::log::error("DailyRewardNew: day card {} has {} children, needs 5", i, t.child_count());
      continue;
    }
    mark->object().set_active(false);
    claimed->object().set_active(false);
    const int day = static_cast<int>(i);
    // With RewardDay 2, cards 0 and 1 show as claimed, card 2 gets the mark and later cards get
    // neither. The next block takes back the claimed sign that <= gives card 2.
    if (day <= d) claimed->object().set_active(true);
    if (day == d) {
      mark->object().set_active(true);
      claimed->object().set_active(false);
      if (TargetSprite && i < rewardSprite.size()) TargetSprite->sprite = rewardSprite[i];
    }
  }
}

void DailyRewardNew::onCalim() {
  // The wait decides, not the button: a claim during a wait (a stale button, a binding) does nothing.
  if (remaining() > platform::Micros::zero()) {
    platform::log::info("DailyRewardNew: the next reward is not due yet");
    return;
  }
  platform::Store& s = store();
  DateTimeExtension_New::SaveDate_News(s, platform::local_now() + std::chrono::minutes(1440), kSavedDate);
  const int d = s.get_int(kRewardDay, 0);
  if (d >= 0 && d < 6) {
    const DayPrize& prize = kPrizes[d];
    if (rewardText) rewardText->text = fmt::format("You Got {}{}", prize.amount, prize.unit);
    // The coins announced go into the balance; "Mycoins" stays the tally of claims.
    if (prize.unit == kCoinsUnit) s.set_int("coins", s.get_int("coins", 0) + prize.amount);
    s.set_int("Mycoins", s.get_int("Mycoins", 0) + 100);
  } else if (d == 6) {
    if (rewardText) rewardText->text = "All GAME UNLOCKED";
    unlockAllBalls();
    s.set_int("Mycoins", s.get_int("Mycoins", 0) + 100);
  }
  s.set_int(kRewardDay, d + 1);
  show(rewardPannel, true);
  platform::log::info("claim_daily_reward");
  updateUi();
  // One countdown at a time: the check started at launch may still be running its last second.
  stop_all_tasks();
  start_task(CheckTimerForNow());
}

void DailyRewardNew::unlockAllBalls() {
  for (int n = 0; n < kBallKeys; ++n) store().set_text("UnlockedBall" + std::to_string(n), "Purchased");
}

void DailyRewardNew::CloseReward() {
  const platform::Micros r = remaining();
  const bool due = r <= platform::Micros::zero();
  show(claim, due);
  if (timeDues) timeDues->text = due ? kClaimNow : wait_text(r);
  show(rewardPannel, false);
}

void DailyRewardNew::Advance1day() {
  store().remove(kSavedDate);
  // Stops a running countdown first, so that the new check is the one writing timeDues.
  stop_all_tasks();
  updateUi();
  start_task(CheckTimer());
}

// First shows the state as it is now, then waits, then shows the due state. If the reward is due
// already, count_down returns at once and the second part follows directly.
platform::Task DailyRewardNew::CheckTimer() {
  platform::Micros r = remaining();
  if (r > platform::Micros::zero()) {
    show(claim, false);
    show(daily_rewardpannel, false);
  } else {
    updateUi();
    show(claim, true);
    show(daily_rewardpannel, store().get_int(kRewardDay, 0) < kDays);
    if (timeDues) timeDues->text = kClaimNow;
  }
  co_await count_down(r);
  updateUi();
  show(claim, true);
  // After the wait the panel is opened if MenuTutorial is 1 and closed past day 6; otherwise it
  // stays as it was.
  if (store().get_int(kRewardDay, 0) > 6)
    show(daily_rewardpannel, false);
  else if (store().get_int("MenuTutorial", 0) == 1)
    show(daily_rewardpannel, true);
  if (timeDues) timeDues->text = kClaimNow;
  platform::log::info("DailyRewardNew: the daily reward is due");
}

// Reads the clock again on every pass instead of subtracting a second, so late wake-ups do not add
// up.
platform::Task DailyRewardNew::count_down(platform::Micros left) {
  while (left > platform::Micros::zero()) {
    left = remaining();
    if (timeDues) timeDues->text = wait_text(left);
    co_await platform::wait(1);
  }
}

// The variant run after a claim: while waiting it offers close and leaves the daily panel alone,
// where CheckTimer hides that panel.
platform::Task DailyRewardNew::CheckTimerForNow() {
  platform::Micros r = remaining();
  if (r > platform::Micros::zero()) {
    show(claim, false);
    show(close, true);
  } else {
    updateUi();
    show(claim, true);
    show(close, false);
    if (store().get_int(kRewardDay, 0) < kDays) show(daily_rewardpannel, true);
    if (timeDues) timeDues->text = kClaimNow;
  }
  co_await count_down(r);
  updateUi();
  show(claim, true);
  if (timeDues) timeDues->text = kClaimNow;
  platform::log::info("DailyRewardNew: the next daily reward is due");
}

}  // namespace game
