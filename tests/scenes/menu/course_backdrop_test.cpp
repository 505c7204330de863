// The course behind the main menu: what it is built of, and the camera that circles it.
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/button.h"
#include "scenes/levels.h"
#include "scenes/main_menu_scene.h"
#include "scenes/menu/course_backdrop.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/CloseMsg.h"
#include "scripts/play/LevelEnd.h"
#include "scripts/play/ScrollingTexture.h"
#include "scripts/play/TimerScript.h"
#include "scripts/play/respwan.h"
#include "scripts/play/rotation.h"
#include "scripts/play/stop.h"
#include "scripts/screens/CameraTransitions.h"
#include "scripts/screens/levelCutscene.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

using platform::Engine;
using platform::Vec3;
using test_support::done;
using test_support::GameSession;

// What would make a backdrop play: the level's sequences, a ball, a body the menu could set moving,
// a camera that takes the view over, a button.
void expect_nothing_plays(const Engine& e) {
  EXPECT_EQ(e.find_objects_of_type<game::LevelEnd>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::CloseMsg>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::respwan>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::TimerScript>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::stop>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::CameraTransitions>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::levelCutscene>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<game::BallControl>(true).size(), 0u);
  EXPECT_EQ(e.find_objects_of_type<platform::VirtualCamera>(true).size(), 0u);
  for (const platform::Rigidbody* body : e.find_objects_of_type<platform::Rigidbody>(true))
    EXPECT_TRUE(body->is_kinematic()) << body->object().name() << " could be set moving";
}

TEST(CourseLook, EveryCourseShowsItsFlagAndMovingPartsWithNoneOfItsSequences) {
  for (const scenes::LevelFile& level : scenes::read_level_files()) {
    SCOPED_TRACE(level.path.filename().string());
    platform::HeadlessRuntime rt;
    Engine& e = rt.engine();
    e.instantiate(scenes::course_template(level, scenes::CourseParts::look), Vec3(0));
    expect_nothing_plays(e);
    EXPECT_EQ(e.find_objects_of_type<platform::Button>(true).size(), 0u);
    EXPECT_TRUE(e.find("flag"));
    EXPECT_TRUE(e.find("flagpole"));
    EXPECT_EQ(e.find_objects_of_type<game::rotation>().size(), level.course.spinners.size());
    EXPECT_EQ(e.find_objects_of_type<game::ScrollingTexture>().size(), level.course.scrollers.size());
  }
}

// The main menu as it comes up, on a screen of the given size.
struct Menu {
  GameSession s;
  explicit Menu(int width, int height) {
    platform::log::set_console_enabled(false);
    platform::Screen* screen = s.engine().system<platform::Screen>();
    if (!screen) throw std::logic_error("the session has no Screen");
    screen->set_size(width, height);
    if (!done(s.load_scene(game::kMainMenuSceneIndex))) throw std::runtime_error("the main menu did not load");
  }
  platform::Camera& camera() const {
    platform::Camera* cam = platform::Camera::main(s.engine());
    if (!cam) throw std::logic_error("the main menu has no main camera");
    return *cam;
  }
  game::CourseOrbit& orbit() const { return *camera().object().get_component<game::CourseOrbit>(); }
};

TEST(MenuBackdrop, TheMenuStandsOnALiveCourseThatNothingInItCanStrike) {
  Menu m(1280, 720);
  Engine& e = m.s.engine();
  EXPECT_FALSE(m.camera().target_texture);
  ASSERT_TRUE(m.camera().object().get_component<game::CourseOrbit>());
  expect_nothing_plays(e);
  // Presses and drags over the course reach no play input.
  ASSERT_TRUE(done(m.s.press({300, 300})));
  ASSERT_TRUE(done(m.s.drag({700, 200})));
  ASSERT_TRUE(done(m.s.release()));
  expect_nothing_plays(e);

  platform::Object* windmill = e.find("windmill0");
  ASSERT_TRUE(windmill);
  const platform::Quat blades = windmill->transform().rotation();
  const Vec3 from = m.camera().transform().position();
  ASSERT_TRUE(done(m.s.wait(2)));
  EXPECT_GT(platform::quat_angle(windmill->transform().rotation(), blades), 10.0f);
  const Vec3 to = m.camera().transform().position();
  EXPECT_GT(platform::distance(from, to), 0.5f);
  // On its circle, at its height.
  const game::CourseOrbit& orbit = m.orbit();
  EXPECT_NEAR(glm::length(glm::vec2(to.x - orbit.center.x, to.z - orbit.center.z)), orbit.radius, 1e-3f);
  EXPECT_NEAR(to.y, orbit.center.y + orbit.height, 1e-3f);
}

// Wherever the camera is on its circle the course's middle is in view: across the screen's middle
// held sideways, in the open lower half under the play buttons held upright.
TEST(MenuBackdrop, TheCourseStaysInViewAllRoundTheCircle) {
  const struct {
    int width, height;
    float lowest, highest;  // the course's middle, from the bottom, as a share of the height
  } cases[] = {{1280, 720, 0.35f, 0.65f}, {1080, 2340, 0.2f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    Menu m(c.width, c.height);
    game::CourseOrbit& orbit = m.orbit();
    for (float degrees = 0; degrees < 360; degrees += 30) {
      SCOPED_TRACE(degrees);
      orbit.degrees = degrees;
      orbit.degrees_per_second = 0;
      ASSERT_TRUE(done(m.s.wait(0.05)));
      const Vec3 p = m.camera().world_to_screen_point(orbit.center);
      EXPECT_GT(p.z, 0);
      EXPECT_NEAR(p.x / static_cast<float>(c.width), 0.5f, 0.05f);
      EXPECT_GT(p.y / static_cast<float>(c.height), c.lowest);
      EXPECT_LT(p.y / static_cast<float>(c.height), c.highest);
    }
  }
}

}  // namespace
