#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace game {

// The step tutorial that comes with the first level: four timed steps, skippable.
class tutorial : public platform::Component {
 public:
  static inline platform::Ref<tutorial> instance;

  platform::Ref<platform::Object> step1;
  platform::Ref<platform::Object> step2;
  platform::Ref<platform::Object> step3;
  platform::Ref<platform::Object> step4;
  platform::Ref<platform::Object> completetext;
  platform::Ref<platform::Object> skipbutton;
  platform::Ref<platform::Object> tut;  // the root; hiding it ends the steps

  tutorial();
  void start() override;
  void skip();

  platform::Task stepone();
  platform::Task steptwo();
  platform::Task stepthree();
  platform::Task stepfour();
  platform::Task stepfive();
  platform::Task stepoff();

 private:
  void hide_input();
  void set_ball_control(bool on);
};

}  // namespace game
