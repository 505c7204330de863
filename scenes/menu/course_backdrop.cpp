#include "scenes/menu/course_backdrop.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "scenes/asset_reader.h"
#include "scenes/levels.h"
#include "scenes/ui_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace game {

namespace {

using platform::Vec2;
using platform::Vec3;

struct Backdrop {
  platform::Template course;
  platform::Template scenery;
  Vec3 center{0};
  float reach = 0;  // from the centre to the farthest corner of the fairways, across the ground
};

// Shared while a menu shows it, and let go with the last one: in play its meshes would only
// hold memory (a software renderer's buffers among it). Coming back reads it again, in a few ms.
std::shared_ptr<const Backdrop> menu_backdrop() {
  static std::mutex mutex;
  static std::weak_ptr<const Backdrop> cached;
  std::lock_guard lock(mutex);
  if (auto live = cached.lock()) return live;
  const scenes::LevelFile level = scenes::read_level_file(scenes::level_path(scenes::assets_dir(), kMenuCourseLevel));
  auto b = std::make_shared<Backdrop>();
  b->course = scenes::course_template(level, scenes::CourseParts::look);
  b->scenery = scenes::scenery_template(level);
  Vec2 lo(1e9f), hi(-1e9f);
  float y = 0;
  std::size_t n = 0;
  for (const scenes::Floor& f : level.course.floors)
    for (const Vec3& p : f.points) {
      lo = glm::min(lo, Vec2(p.x, p.z));
      hi = glm::max(hi, Vec2(p.x, p.z));
      y += p.y;
      ++n;
    }
  if (n > 0) {
    const Vec2 mid = (lo + hi) * 0.5f;
    b->center = {mid.x, y / static_cast<float>(n), mid.y};
    b->reach = glm::length(hi - mid);
  }
  cached = b;
  return b;
}

}  // namespace

void CourseOrbit::on_enable() { place(); }

void CourseOrbit::update() {
  degrees = std::fmod(degrees + degrees_per_second * static_cast<float>(engine().time().delta_time()), 360.0f);
  place();
}

void CourseOrbit::place() {
  const float a = glm::radians(degrees);
  const Vec3 at = center + Vec3(-std::sin(a) * radius, height, -std::cos(a) * radius);
  const Vec3 gaze = center + Vec3(0, ui::portrait(engine()) ? upright_lift : 0.0f, 0);
  transform().set_position(at);
  if (platform::distance(at, gaze) > 1e-4f) transform().set_rotation(platform::quat_look_rotation(gaze - at));
}

platform::Object* build_course_backdrop(platform::Engine& e) {
  std::shared_ptr<const Backdrop> b;
  try {
    b = menu_backdrop();
  } catch (const scenes::AssetError& error) {
    platform::log::error("main menu: no course behind the menu: {}", error.what());
    return nullptr;
  }
  e.instantiate(b->scenery);
  e.instantiate(b->course, Vec3(0), platform::Quat(1, 0, 0, 0));

  platform::Object& cam = e.create_object("Main Camera");
  cam.set_tag(platform::Camera::kMainTag);
  // Upright, the course still spans the screen's width, as in play.
  cam.add_component<platform::Camera>().min_horizontal_fov = 50;
  auto& orbit = cam.add_component<CourseOrbit>();
  orbit.course = b;
  orbit.center = b->center;
  // Close enough that the course runs out past the menu's middle column of buttons.
  orbit.radius = 0.7f * b->reach + 6;
  orbit.height = 0.45f * orbit.radius;
  orbit.upright_lift = 0.25f * orbit.radius;
  orbit.degrees = 120;  // from beside the tee, along the course
  return &cam;
}

}  // namespace game
