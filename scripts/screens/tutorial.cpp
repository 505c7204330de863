/*
 * Runs the tutorial as a chain of timed tasks: each waits, switches the step objects and starts
 * the next. `start` begins the chain or, with "Tut" stored, goes straight to the HUD and the aim
 * input. Both `skip` and the fifth step store "Tut", so later starts pass the steps by.
 */
#include "scripts/screens/tutorial.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "scripts/play/BallControl.h"
#include "scripts/screens/UIManager.h"

namespace game {

namespace {
void show(const platform::Ref<platform::Object>& o, bool shown) { o->set_active(shown); }
}  // namespace

tutorial::tutorial() {
  publish("skip", &tutorial::skip);
  publish_field("step1", &step1);
  publish_field("step2", &step2);
  publish_field("step3", &step3);
  publish_field("step4", &step4);
  publish_field("completetext", &completetext);
  publish_field("skipbutton", &skipbutton);
  publish_field("tut", &tut);
}

void tutorial::start() {
  UIManager& ui = *UIManager::instance;
  if (platform::Store::of(engine()).get_int("Tut", 0) != 0) {
    show(skipbutton, false);
    show(ui.input, true);
    show(ui.gameMenu, true);
  } else {
    show(step1, true);
    show(step2, false);
    show(step3, false);
    show(step4, false);
    show(ui.input, false);
    start_task(stepone());
  }
  instance = this;
}

// Repeated at each of the five steps, so if something else has shown the input meanwhile, the next
// step hides it again.
void tutorial::hide_input() { show(UIManager::instance->input, false); }

void tutorial::set_ball_control(bool on) {
  if (auto* ball = engine().find_object_of_type<BallControl>()) ball->set_enabled(on);
}

void tutorial::skip() {
  // Hiding `tut` ends the steps; a skip between the ball being switched off and back on would
  // otherwise leave the level unplayable.
  set_ball_control(true);
  show(UIManager::instance->input, true);
  show(tut, false);
  show(skipbutton, false);
  // Unlike the fifth step, a skip leaves "tutorial" unwritten; `start` looks at "Tut" alone.
  platform::Store::of(engine()).set_int("Tut", 1);
  show(UIManager::instance->gameMenu, true);
}

platform::Task tutorial::stepone() {
  // The waits use real time, so a time scale of zero does not hold the steps up. Counted from
  // `start`, step two comes at 5 seconds, three at 8, four at 10, the completion panel at 11.5 and
  // the HUD at 13.
  co_await platform::wait_realtime(2);
  hide_input();
  show(step1, true);
  start_task(steptwo());
}

platform::Task tutorial::steptwo() {
  co_await platform::wait_realtime(3);
  show(step2, true);
  hide_input();
  // The ball stays off for the 3 seconds until `stepthree` switches it back on.
  set_ball_control(false);
  start_task(stepthree());
}

platform::Task tutorial::stepthree() {
  co_await platform::wait_realtime(3);
  set_ball_control(true);
  hide_input();
  show(step2, false);
  show(step3, true);
  start_task(stepfour());
}

platform::Task tutorial::stepfour() {
  co_await platform::wait_realtime(2);
  show(step3, false);
  show(step4, true);
  hide_input();
  start_task(stepfive());
}

platform::Task tutorial::stepfive() {
  co_await platform::wait_realtime(1.5);
  show(step4, false);
  hide_input();
  show(skipbutton, false);
  show(UIManager::instance->completetoturiol, true);
  // The flags below are stored without waiting for `stepoff`, so the tutorial counts as done 1.5
  // seconds before the HUD and input return.
  start_task(stepoff());
  platform::Store& store = platform::Store::of(engine());
  store.set_int("tutorial", 1);
  store.set_int("Tut", 1);
}

platform::Task tutorial::stepoff() {
  co_await platform::wait_realtime(1.5);
  show(UIManager::instance->gameMenu, true);
  show(UIManager::instance->input, true);
}

}  // namespace game
