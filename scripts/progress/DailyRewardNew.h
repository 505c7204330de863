#pragma once
#include "platform/device/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

#include <string>
#include <vector>

namespace platform {
class Image;
class Store;
class Text;
}  // namespace platform

namespace game {

// The seven-day reward calendar: one claim a day, then a 24-hour wait shown as a countdown.
class DailyRewardNew : public platform::Component {
 public:
  static constexpr const char* kClaimNow = "You can Claim Now";
  static constexpr const char* kWaitPrefix = "Wait For Reward ";
  static constexpr int kDays = 7;
  static constexpr int kBallKeys = 14;  // "UnlockedBall" 0..13

  // One card per day; child 0 marks the day to claim, child 4 a claimed day.
  std::vector<platform::Ref<platform::Object>> daysReward;
  std::vector<std::string> rewardSprite;  // sprites, one per day
  platform::Ref<platform::Image> TargetSprite;
  platform::Ref<platform::Text> timeDues;
  platform::Ref<platform::Text> rewardText;
  static constexpr float DailyRewardInterval = 86400.0f;  // seconds
  platform::Ref<platform::Object> daily_rewardpannel;
  platform::Ref<platform::Object> rewardPannel;
  platform::Ref<platform::Object> avatarPanel;
  platform::Ref<platform::Object> claim;
  platform::Ref<platform::Object> close;

  DailyRewardNew();
  void start() override;

  void onCalim();
  void CloseReward();
  void Advance1day();
  void updateUi();
  platform::Task CheckTimer();
  platform::Task CheckTimerForNow();
  // Shows the wait left once a second until it is over (both timers run it).
  platform::Task count_down(platform::Micros left);
  void unlockAllBalls();
  static std::string GetFormattedTime(platform::Micros span);

  // "Wait For Reward ", a line break and h:m:s of the span.
  static std::string wait_text(platform::Micros span);

 private:
  platform::Store& store() const;
  // The saved date minus now; above zero while the wait runs.
  platform::Micros remaining() const;
  void show(const platform::Ref<platform::Object>& o, bool shown);

  // Declared for the component's data and never read.
  [[maybe_unused]] bool readyToClaim = false;
  platform::DateTime now;
};

}  // namespace game
