#pragma once
// The main menu's backdrop: one of the game's courses, built from its level file as the gameplay
// scene builds it but with none of its sequences and no ball, seen from a camera that circles it
// slowly. Nothing on it can be struck: the menu has no ball and no play input.
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/math/math.h"

#include <memory>

namespace game {

// The level whose course the menu stands on (0-based): its two windmills turn as in play.
inline constexpr int kMenuCourseLevel = 17;

// Circles `center` at `radius` across the ground and `height` above it, always looking at it;
// `degrees` is where it stands on the circle (0 on the centre's -z side, growing clockwise seen
// from above).
class CourseOrbit : public platform::Component {
 public:
  platform::Vec3 center{0};
  float radius = 10;
  float height = 5;
  float degrees = 0;
  float degrees_per_second = 3;
  // The gaze rises this much while the screen is taller than wide, so the course sits in the open
  // middle of the upright menu, under its play buttons.
  float upright_lift = 0;
  // The course's templates and meshes, kept while this menu lasts.
  std::shared_ptr<const void> course;

  void on_enable() override;
  void update() override;

 private:
  void place();
};

// The course and its scenery, and the main camera circling them; the camera's object. A level
// file that cannot be read leaves the menu without it (the sky alone), with the error logged.
platform::Object* build_course_backdrop(platform::Engine& engine);

}  // namespace game
