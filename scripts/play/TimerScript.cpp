/*
 * Counts TimeLeft down each frame, shows it through UIManager and calls LevelFailed once when it
 * runs out. Clearing TimerOn is what keeps that call from repeating.
 */
#include "scripts/play/TimerScript.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "scripts/play/LevelManager.h"
#include "scripts/screens/UIManager.h"

#include <cmath>

namespace game {

TimerScript::TimerScript() { publish("updateTimer", &TimerScript::updateTimer); }

void TimerScript::start() { TimerOn = true; }

void TimerScript::update() {
  if (!TimerOn) return;
  // The frame that crosses zero still draws the text; the failure follows on the next update.
  if (TimeLeft > 0) {
    TimeLeft -= engine().time().delta_time();
    updateTimer(TimeLeft);
    return;
  }
  platform::log::info("Time is UP!");
  TimerOn = false;
  TimeLeft = 0;
  LevelManager::instance->LevelFailed();
}

std::string TimerScript::timer_text(float currentTime) {
  // The added second makes a started second count as whole: 59.5 becomes 60.5 and reads 01:00, and
  // 0.4 reads 00:01.
  const float u = currentTime + 1;
  const auto minutes = static_cast<int>(std::floor(u / 60));
  const auto seconds = static_cast<int>(std::floor(std::fmod(u, 60.0f)));
  return fmt::format("{:02}:{:02}", minutes, seconds);
}

void TimerScript::updateTimer(float currentTime) { UIManager::instance->timertex->text = timer_text(currentTime); }

}  // namespace game
