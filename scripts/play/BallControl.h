#pragma once
#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "platform/physics/layers.h"

namespace platform {
class LineRenderer;
class Rigidbody;
}  // namespace platform

namespace game {

// The ball: press, drag and release strike it; it reports each finished shot and reacts to the
// "Hole", "Destroyer" and checkpoint ("position") volumes.
class BallControl : public platform::Component {
 public:
  static inline platform::Ref<BallControl> instance;
  // Squared speed below which the ball counts as at rest.
  static constexpr float kRestSqrSpeed = 9.9999994e-11f;

  platform::Ref<platform::LineRenderer> lineRenderer;     // changes colour with the power
  platform::Ref<platform::LineRenderer> lineRenderer1;
  platform::Ref<platform::LineRenderer> forwardRenderer;
  float MaxForce = 0;         // set by the ball template; must be above 0
  float forceModifier = 0.5f; // power per unit of drag
  platform::Ref<platform::Object> areaAffector;  // shown while at rest
  platform::Ref<platform::Object> trail;         // shown while rolling
  platform::LayerMask rayLayer = platform::Layers::kDefaultRaycast;  // what the touch ray may hit
  float force = 0;
  platform::Ref<platform::Rigidbody> rgBody;
  platform::Vec3 startPos{0};
  platform::Vec3 endPos{0};
  bool canShoot = false;
  bool ballIsStatic = true;
  platform::Vec3 direction{0};
  platform::Ref<platform::Object> canvas;
  platform::Vec3 position{0};
  bool iscomplete = false;
  bool isspwan = false;
  platform::Vec3 pos{0};

  BallControl();
  void awake() override;
  void start() override;
  void update() override;
  void fixed_update() override;
  void on_trigger_enter(platform::Collider& other) override;

  void MouseDownMethod();
  void MouseNormalMethod();
  void MouseUpMethod();
  // The aim is dropped: no shot, the lines and the power bar cleared.
  void MouseCancelMethod();
  void levelend();

 private:
  platform::Vec3 ClickedPoint();
};

}  // namespace game
