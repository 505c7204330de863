#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Removes the part of the offset that runs along the ray and measures what is left. This needs a
// unit direction, and it treats the ray as a full line, so points behind the origin count too.
float distance_to_ray(const Ray& r, const Vec3& p) {
  const Vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

struct CameraFixture {
  HeadlessRuntime rt;
  Camera* cam = nullptr;
  explicit CameraFixture(int w, int h) {
    // Comes before the Screen lookup, whose result is dereferenced on the next line.
    install_render(rt.engine());
    rt.engine().system<Screen>()->set_size(w, h);
    Object& o = rt.engine().create_object("Main Camera");
    o.set_tag(Camera::kMainTag);
    cam = &o.add_component<Camera>();
    cam->field_of_view = 50;
    // Off the axes and turned both ways, so a swapped axis or a wrong sign changes the results.
    o.transform().set_position({3, 6, -8});
    o.transform().set_euler_angles({30, -20, 0});
  }
};

}  // namespace

TEST(Camera, ScreenPointsAndWorldPointsRoundTrip) {
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    CameraFixture f(w, h);
    const Camera& cam = *f.cam;
    EXPECT_EQ(cam.pixel_size(), Vec2(w, h));

    // world -> screen -> ray passes back through the point
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(4, 1, 5), Vec3(-2, 0.5f, 3), Vec3(10, -2, 20)}) {
      const Vec3 s = cam.world_to_screen_point(p);
      ASSERT_GT(s.z, 0) << "the points are in front of the camera";
      const Ray ray = cam.screen_point_to_ray({s.x, s.y});
      // The allowance grows with depth, because a small error in angle moves the ray further off
      // the point the further away it is.
      EXPECT_LT(distance_to_ray(ray, p), 1e-3f * s.z);
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
      const Vec3 back = cam.screen_to_world_point(s);
      EXPECT_LT(distance(back, p), 1e-3f * s.z);
    }
    // screen -> ray -> a point along it -> the same pixel, at that depth
    for (Vec2 px : {Vec2(0, 0), Vec2(w, h), Vec2(w * 0.5f, h * 0.5f), Vec2(100, h - 40)}) {
      const Ray ray = cam.screen_point_to_ray(px);
      const Vec3 s = cam.world_to_screen_point(ray.point_at(12));
      EXPECT_NEAR(s.x, px.x, 0.05f);
      EXPECT_NEAR(s.y, px.y, 0.05f);
      EXPECT_GT(s.z, cam.near_clip);
    }
    // the ray starts on the near plane
    const Ray centre = cam.screen_point_to_ray({w * 0.5f, h * 0.5f});
    EXPECT_LT(distance(centre.direction, f.cam->transform().forward()), 1e-5f);
    EXPECT_NEAR(cam.world_to_screen_point(centre.origin).z, cam.near_clip, 1e-4f);
  }
}

TEST(Camera, ScreenOriginIsBottomLeftAndTheMatricesAgree) {
  CameraFixture f(1280, 720);
  Camera& cam = *f.cam;
  const Transform& t = cam.transform();
  const Vec3 ahead = t.position() + t.forward() * 10.0f;
  const Vec3 c = cam.world_to_screen_point(ahead);
  EXPECT_NEAR(c.x, 640, 1e-2f);
  EXPECT_NEAR(c.y, 360, 1e-2f);
  EXPECT_NEAR(c.z, 10, 1e-4f);
  EXPECT_GT(cam.world_to_screen_point(ahead + t.right()).x, c.x) << "right is +x on screen";
  EXPECT_GT(cam.world_to_screen_point(ahead + t.up()).y, c.y) << "up is +y on screen";

  // the backend's matrices put a point on the same pixel as the picking does
  const Mat4 pv = cam.projection_matrix() * cam.view_matrix();
  for (Vec3 p : {ahead, Vec3(4, 1, 5), Vec3(-2, 0.5f, 3)}) {
    // Dividing by w gives a range of -1 to 1 on each axis, so x = 0 lands on pixel 640 of 1280.
    // Depth uses the same range, with the near plane at -1.
    const Vec4 clip = pv * Vec4(p, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 s = cam.world_to_screen_point(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, s.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 720, s.y, 0.05f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
  }
  const Vec4 near_clip = pv * Vec4(t.position() + t.forward() * cam.near_clip, 1);
  EXPECT_NEAR(near_clip.z / near_clip.w, -1, 1e-4f);
}

TEST(Camera, MainIsTheEnabledTaggedCameraOnAShownObject) {
  CameraFixture f(1280, 720);
  Engine& e = f.rt.engine();
  Object& preview = e.create_object("preview");
  // Stays enabled on an active object throughout, so the missing tag is what keeps it from being
  // chosen when the tagged camera is off.
  Camera& other = preview.add_component<Camera>();
  other.target_texture = RenderTexture::create("ball0", 256, 128);
  EXPECT_EQ(other.pixel_size(), Vec2(256, 128));
  EXPECT_FLOAT_EQ(other.aspect(), 2.0f);

  EXPECT_EQ(Camera::main(e), f.cam);
  // Hiding the object and disabling the component are tested one at a time; each is undone before
  // the next check.
  f.cam->object().set_active(false);
  EXPECT_EQ(Camera::main(e), nullptr) << "an untagged camera is never the main one";
  f.cam->object().set_active(true);
  f.cam->set_enabled(false);
  EXPECT_EQ(Camera::main(e), nullptr);
  f.cam->set_enabled(true);
  EXPECT_EQ(Camera::main(e), f.cam);

  HeadlessRuntime elsewhere;
  EXPECT_EQ(Camera::main(elsewhere.engine()), nullptr) << "cameras belong to their own engine";
  EXPECT_THROW(RenderTexture::create("bad", 0, 64), std::invalid_argument);
}

// Upright, a camera that asks for a horizontal angle widens its vertical one (to a cap), and its
// rays through the screen's edges follow what it draws.
TEST(Camera, ANarrowScreenWidensTheViewToKeepItsBreadth) {
  struct Case {
    int w, h;
    float min_horizontal, vertical;
  };
  const Case cases[] = {
      {1280, 720, 50, 50},   // across: already broad enough
      {1080, 2340, 0, 50},   // not asked for
      {1080, 2340, 50, 75},  // would need about 91 degrees: the cap
      {1080, 1080, 60, 60},
      {1080, 1440, 55, 2 * std::atan(std::tan(27.5f * kDeg2Rad) / 0.75f) * kRad2Deg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " min " << c.min_horizontal);
    CameraFixture f(c.w, c.h);
    f.cam->min_horizontal_fov = c.min_horizontal;
    EXPECT_NEAR(f.cam->vertical_fov(), c.vertical, 1e-3f);
    const Ray top = f.cam->screen_point_to_ray({static_cast<float>(c.w) * 0.5f, static_cast<float>(c.h)});
    const Vec3 forward = f.cam->transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(std::acos(glm::dot(top.direction, forward)) * kRad2Deg, c.vertical * 0.5f, 1e-2f);
    // The projection draws the same angle.
    const Vec4 clip = f.cam->projection_matrix() * Vec4(0, std::tan(0.5f * c.vertical * kDeg2Rad), 1, 1);
    EXPECT_NEAR(clip.y / clip.w, 1, 1e-4f);
  }
}
