#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace game {

// A level's intro cutscene; enabled once per level start (it comes with the course).
class levelCutscene : public platform::Component {
 public:
  static inline platform::Ref<levelCutscene> instance;
  static constexpr double kFirstCutsceneDelay = 0.5;
  static constexpr double kFirstCutsceneHold = 3.5;
  static constexpr double kCircleDelay = 0.5;
  static constexpr double kRespawnStartDelay = 0.5;

  platform::Ref<platform::Object> cutscene;
  platform::Ref<platform::Object> circle;   // looked up by the tag "circle" at each run
  platform::Ref<platform::Object> lvl4cam;  // intro camera of level index 3

  levelCutscene();
  void awake() override;
  void on_enable() override;

  void PlayCutsceneForCurrentLevel();
  void PlayCutscene(int levelIndex, float delayAfterHide);
  platform::Task HandleCutScene(float postCircleDelay);
  platform::Task delaycalling();
  void cutsceneOff();

 private:
  void find_circle();
  void show_hud(bool shown);
  void play_first_cutscene();

  bool first_cutscene_waiting_ = false;  // the first cutscene of level index 2, held for the cover
};

}  // namespace game
