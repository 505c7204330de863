/*
 * Returns the ball to a stored position when the volume is entered. update records where the ball
 * stood at a strike, and on_trigger_enter uses that point unless a checkpoint is pending.
 */
#include "scripts/play/respwan.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "scripts/play/BallControl.h"

namespace game {

respwan::respwan() { publish_field("player", &player); }

void respwan::start() {
  Instance = this;
  if (auto* ball = engine().find_object_of_type<BallControl>()) player = &ball->object();
}

void respwan::update() {
  platform::Object* ball = player.get();
  if (!ball) return;
  const auto* control = ball->get_component<BallControl>();
  // Isstart is cleared below, so one strike records one position; a pending checkpoint holds the
  // recording back.
  if (!control || control->isspwan || !Isstart) return;
  lastpos = ball->transform().position();
  platform::log::info("({:.2f}, {:.2f}, {:.2f})", lastpos.x, lastpos.y, lastpos.z);
  Isstart = false;
}

void respwan::on_trigger_enter(platform::Collider& /*other*/) {
  platform::log::info("jdjd");
  platform::Object& ball = *player;
  BallControl& control = *ball.get_component<BallControl>();
  if (control.isspwan) {
    ball.transform().set_position(control.pos);
    // A checkpoint serves once; the next entry uses lastpos unless isspwan has been set again.
    control.isspwan = false;
  } else {
    ball.transform().set_position(lastpos);
  }
  control.rgBody->sleep();
}

}  // namespace game
