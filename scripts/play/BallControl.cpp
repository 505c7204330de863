#include "scripts/play/BallControl.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/LevelEnd.h"
#include "scripts/play/LevelManager.h"
#include "scripts/play/respwan.h"
#include "scripts/screens/NewTutorial.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/levelCutscene.h"
#include "scripts/sound/SoundManager.h"
#include "scripts/sound/soundManager1.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr platform::Color kRed{1, 0, 0, 1};

// Has no null test, so the objects passed here must be set.
void show(const platform::Ref<platform::Object>& o, bool shown) { o->set_active(shown); }

// The level-4 intro shot ends at the first touch.
void end_intro_camera() {
  if (GameManager::singleton->currentLevelIndex != 3 || !levelCutscene::instance) return;
  platform::Object* cam = levelCutscene::instance->lvl4cam.get();
  if (cam && cam->active_in_hierarchy()) {
    cam->set_active(false);
    platform::log::warning("Debug mouses");
  }
}

}  // namespace

BallControl::BallControl() {
  publish("MouseDownMethod", &BallControl::MouseDownMethod);
  publish("MouseNormalMethod", &BallControl::MouseNormalMethod);
  publish("MouseUpMethod", &BallControl::MouseUpMethod);
  publish("MouseCancelMethod", &BallControl::MouseCancelMethod);
  publish("levelend", &BallControl::levelend);
  publish_field("lineRenderer", &lineRenderer);
  publish_field("lineRenderer1", &lineRenderer1);
  publish_field("forwardRenderer", &forwardRenderer);
  publish_field("areaAffector", &areaAffector);
  publish_field("trail", &trail);
  publish_field("canvas", &canvas);
}

void BallControl::awake() {
  // The first ball stays the instance; a later one has its object destroyed.
  if (instance && instance.get() != this) engine().destroy(object());
  else instance = this;
  rgBody = object().get_component<platform::Rigidbody>();
}

void BallControl::start() {
  iscomplete = false;
  isspwan = false;
}

// Casts a ray from the main camera through the pointer and returns the world point hit on
// `rayLayer`. A miss returns the world origin, not the previous point, because `position` is reset
// first.
platform::Vec3 BallControl::ClickedPoint() {
  position = platform::Vec3(0);
  const platform::Camera* cam = platform::Camera::main(engine());
  if (!cam) throw platform::MissingReference("BallControl: no main camera");
  const platform::Ray ray = cam->screen_point_to_ray(platform::Input::of(engine()).mouse_position());
  if (auto hit = platform::PhysicsWorld::of(engine()).raycast(ray, std::numeric_limits<float>::infinity(), rayLayer))
    position = hit->point;
  return position;
}

void BallControl::MouseDownMethod() {
  // Runs before the resting test, so a touch ends the intro shot even while the ball is moving.
  end_intro_camera();
  if (!ballIsStatic) return;
  startPos = ClickedPoint();
  lineRenderer->set_enabled(true);
  // Only point 0 of each line is set here; point 1 follows the pointer in `MouseNormalMethod`.
  lineRenderer->set_position(0, lineRenderer->transform().local_position());
  lineRenderer1->set_position(0, lineRenderer1->transform().local_position());
  forwardRenderer->set_enabled(true);
  lineRenderer1->set_enabled(true);
  forwardRenderer->set_position(0, forwardRenderer->transform().local_position());
}

void BallControl::MouseNormalMethod() {
  if (!ballIsStatic) return;
  endPos = ClickedPoint();
  const float d = platform::distance(endPos, startPos) * forceModifier;
  // Power is the drag length times `forceModifier`, held between 0 and `MaxForce`. With a modifier
  // of 2, a drag of 3 units gives 6, or `MaxForce` if that is lower. A negative product becomes 0.
  force = d >= 0 ? std::min(d, MaxForce) : 0;
  UIManager& ui = *UIManager::instance;
  ui.powerBar->set_fill_amount(force / MaxForce);
  show(ui.tutorialPanel, false);

  platform::Store& store = platform::Store::of(engine());
  // True only until the first drag: the flag is set below, so `OnTouch` is not called on later
  // frames or in later games.
  if (store.get_int("Personal", 0) == 0) {
    if (auto* hint = ui.tutorialPanel->get_component<NewTutorial>()) hint->OnTouch();
    else platform::log::error("BallControl: tutorialPanel has no NewTutorial");
    store.set_int("Personal", 1);
  }

  // The hit point is in world space, while the lines are given points in the ball's local space.
  const platform::Vec3 local = transform().inverse_transform_point(endPos);
  lineRenderer->set_position(1, local);
  forwardRenderer->set_position(1, local);
  lineRenderer1->set_position(1, local);

  // Absolute powers; below the first the colour stays as it was.
  if (force >= 1.0f) lineRenderer->material.color = kGreen;
  if (force >= 8.5f) lineRenderer->material.color = kYellow;
  if (force >= 12.9f) lineRenderer->material.color = kRed;
}

void BallControl::MouseUpMethod() {
  if (!ballIsStatic) return;
  // The impulse is left to `fixed_update`, so that it is applied in the physics step.
  canShoot = true;
  lineRenderer->set_enabled(false);
  lineRenderer1->set_enabled(false);
  forwardRenderer->set_enabled(false);
}

void BallControl::MouseCancelMethod() {
  if (!ballIsStatic) return;
  canShoot = false;
  force = 0;
  startPos = platform::Vec3(0);
  endPos = platform::Vec3(0);
  lineRenderer->set_enabled(false);
  lineRenderer1->set_enabled(false);
  forwardRenderer->set_enabled(false);
  if (UIManager* ui = UIManager::instance.get()) ui->powerBar->set_fill_amount(0);
}

void BallControl::fixed_update() {
  if (!canShoot) return;
  // Cleared at once, so one release gives one impulse however many physics steps follow.
  canShoot = false;
  ballIsStatic = false;
  // Points from the release back to the press, so pulling back shoots forward. It is not
  // normalised, so drag length counts here as well as in `force`: a 3-unit drag with a power of 6
  // gives an impulse of length 18.
  direction = startPos - endPos;
  rgBody->add_impulse(direction * force);
  show(areaAffector, false);
  show(trail, true);
  UIManager& ui = *UIManager::instance;
  ui.powerBar->set_fill_amount(0);
  force = 0;
  startPos = platform::Vec3(0);
  endPos = platform::Vec3(0);
  SoundManager::instance->PlayFx(FxTypes::SHOTFX);
  if (respwan* oob = respwan::Instance.get()) oob->Isstart = true;
  show(ui.input, false);
}

void BallControl::update() {
  if (ballIsStatic) return;
  const platform::Vec3 v = rgBody->velocity();
  if (glm::dot(v, v) >= kRestSqrSpeed) return;
  ballIsStatic = true;
  LevelManager::instance->ShotTaken();
  rgBody->set_angular_velocity(platform::Vec3(0));
  show(areaAffector, true);
  show(trail, false);
  // A holed ball rests in the cup: nothing is left to aim, so the hint stays off.
  show(UIManager::instance->input, !iscomplete);
}

// The volume's name decides between failing and holing out. The "position" tag is tested
// separately, so a volume with either name can carry it too.
void BallControl::on_trigger_enter(platform::Collider& other) {
  platform::Object& volume = other.object();
  if (volume.name() == "Destroyer") {
    LevelManager::instance->LevelFailed();
  } else if (volume.name() == "Hole") {
    SoundManager::instance->PlayFx(FxTypes::GAMECOMPLETEFX);
    // The ball is put to sleep and its collider switched off before it is placed at the hole's
    // position, so that collider meets no further volumes.
    rgBody->sleep();
    if (auto* own = object().get_component<platform::Collider>()) own->set_enabled(false);
    transform().set_position(volume.transform().position());
    LevelEnd& end = *LevelEnd::instance;
    show(end.endcutscene, true);
    show(end.gloweffect, true);
    show(end.endparticles, true);
    show(canvas, false);
    // Marks the ball as holed, but the level is not reported complete here; `levelend` does that
    // when it is called.
    iscomplete = true;
    if (soundManager1* music = soundManager1::instance.get()) music->GamecompleteOn();
  }
  if (volume.compare_tag("position")) {
    // Keeps the position of the last tagged volume entered; a later one overwrites it.
    pos = volume.transform().position();
    isspwan = true;
  }
}

void BallControl::levelend() { LevelManager::instance->LevelComplete(); }

}  // namespace game
