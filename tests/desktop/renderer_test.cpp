// The renderer in a real GL context on a virtual display: every shader variant builds both as
// GLSL 3.30 (desktop) and GLSL ES 3.00 (phones), and a small scene draws where the camera says.
#include "platform/desktop/gl_window.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace platform::desktop;

class Renderer : public ::testing::TestWithParam<GlApi> {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    const auto r = display_.start(&why);
    if (r == desktop_test::VirtualDisplay::Result::no_xvfb) skip_ = why;
    else ASSERT_EQ(r, desktop_test::VirtualDisplay::Result::started) << why;
    if (r == desktop_test::VirtualDisplay::Result::started) setenv("DISPLAY", display_.name().c_str(), 1);
  }
  static void TearDownTestSuite() { display_.stop(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    WindowOptions w;
    w.width = 320;
    w.height = 180;
    w.hidden = true;
    w.api = GetParam();
    std::string why;
    ASSERT_TRUE(window_.open(w, &why)) << why;
    ASSERT_TRUE(renderer_.init(&why)) << why;
  }
  void TearDown() override {
    renderer_.shutdown();
    window_.close();
  }

  static inline desktop_test::VirtualDisplay display_;
  static inline std::string skip_;
  GlWindow window_;
  SceneRenderer renderer_;
};

TEST_P(Renderer, EveryShaderVariantBuilds) {
  std::string why;
  EXPECT_TRUE(renderer_.prepare_all(&why)) << why;
}

struct Rgb {
  int r, g, b;
};

Rgb at(const std::vector<std::uint8_t>& px, int w, int x, int y) {
  const std::size_t i = 4 * (static_cast<std::size_t>(y) * w + x);
  return {px[i], px[i + 1], px[i + 2]};
}

// A red box straight ahead of the camera on a grey floor, a ball resting on the floor beside it.
TEST_P(Renderer, DrawsTheMainCamerasViewLitWithSkyAboveAndAShadowUnderTheBall) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  install_render(e);
  e.system<Screen>()->set_size(320, 180);
  PhysicsWorld::of(e);
  Object& cam = e.create_object("Main Camera");
  cam.set_tag(Camera::kMainTag);
  cam.add_component<Camera>();
  cam.transform().set_position({0, 1.5f, -4});
  cam.transform().set_rotation(quat_look_rotation(Vec3(0, -1.2f, 4)));

  Object& floor = e.create_object("floor");
  floor.transform().set_local_scale({20, 0.2f, 20});
  floor.transform().set_position({0, -0.1f, 0});
  floor.add_component<MeshRenderer>(Mesh::box(), Color{0.5f, 0.5f, 0.5f, 1});
  floor.add_component<BoxCollider>();

  Object& box = e.create_object("box");
  box.transform().set_position({0, 0.5f, 0.5f});
  box.add_component<MeshRenderer>(Mesh::box(), Color{0.9f, 0.1f, 0.1f, 1});

  Object& ball = e.create_object("ball");
  ball.transform().set_position({1.5f, 0.2f, -1});
  ball.transform().set_local_scale(Vec3(0.4f));
  ball.add_component<MeshRenderer>(Mesh::sphere(), Color{1, 1, 1, 1});
  ball.add_component<Rigidbody>();
  auto& sphere = ball.add_component<SphereCollider>();
  sphere.set_radius(0.5f);
  rt.run_for(0.1);  // a few physics steps: the collider joins its body

  renderer_.draw(e, 320, 180);
  const auto px = read_pixels(320, 180);
  EXPECT_TRUE(renderer_.counts().camera);
  EXPECT_EQ(renderer_.counts().meshes, 3);
  EXPECT_EQ(renderer_.counts().shadows, 1);

  const Rgb centre = at(px, 320, 160, 90);
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, centre.r / 2);
  const Rgb sky = at(px, 320, 160, 2);  // top row: above the horizon
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150);
  // The floor lies under the box: grey.
  const Rgb floor_px = at(px, 320, 40, 170);
  EXPECT_NEAR(floor_px.r, floor_px.g, 20);
  EXPECT_GT(floor_px.r, 60);

  // The blob shadow darkens the floor just in front of the ball's foot; without a collider on the
  // ball (nothing to cast it for) that spot is plain floor again.
  const Camera& view = *cam.get_component<Camera>();
  const Vec3 foot = view.world_to_screen_point({1.5f, 0, -1.16f});
  const int fx = static_cast<int>(foot.x), fy = 179 - static_cast<int>(foot.y);
  ASSERT_TRUE(fx > 0 && fx < 320 && fy > 0 && fy < 180);
  sphere.set_enabled(false);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().shadows, 0);
  const auto plain = read_pixels(320, 180);
  EXPECT_LT(at(px, 320, fx, fy).r + 15, at(plain, 320, fx, fy).r);
  EXPECT_EQ(at(px, 320, 40, 170).r, at(plain, 320, 40, 170).r);
}

// Water and conveyors scroll by moving "_MainTex": the stripes must move with it, a whole tile
// bringing back the same picture.
TEST_P(Renderer, StripesMoveWithTheMainTextureOffset) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  install_render(e);
  e.system<Screen>()->set_size(320, 180);
  Object& cam = e.create_object("Main Camera");
  cam.set_tag(Camera::kMainTag);
  cam.add_component<Camera>();
  cam.transform().set_position({0, 5, 0});
  cam.transform().set_rotation(quat_look_rotation({0, -1, 0}, {0, 0, 1}));
  Object& water = e.create_object("water");
  water.transform().set_local_scale({12, 1, 12});
  auto& r = water.add_component<MeshRenderer>(Mesh::plane(), Color{0.2f, 0.45f, 0.85f, 1});
  r.material.pattern = "stripes";
  r.material.texture_scale = {0.5f, 0.5f};
  rt.step();

  const auto row = [&](float offset) {
    r.material.set_texture_offset(Material::kMainTex, {offset, 0});
    renderer_.draw(e, 320, 180);
    const auto px = read_pixels(320, 180);
    std::vector<int> out;
    for (int x = 0; x < 320; ++x) out.push_back(at(px, 320, x, 90).b);
    return out;
  };
  const auto a = row(0), b = row(0.25f), c = row(1.0f);
  int moved = 0, lo = 255, hi = 0;
  for (int x = 0; x < 320; ++x) {
    moved += std::abs(a[x] - b[x]) > 8 ? 1 : 0;
    lo = std::min(lo, a[x]);
    hi = std::max(hi, a[x]);
    EXPECT_NEAR(a[x], c[x], 3) << "x " << x;
  }
  EXPECT_GT(hi - lo, 12) << "no stripes to see";
  EXPECT_GT(moved, 60) << "the stripes did not move";
}

INSTANTIATE_TEST_SUITE_P(Apis, Renderer, ::testing::Values(GlApi::core33, GlApi::es30),
                         [](const auto& info) { return info.param == GlApi::core33 ? "Gl33Core" : "Gles30"; });

}  // namespace

// The driver and SDL's desktop-bus helper keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus\nleak:libGLX\nleak:swrast_dri\nleak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libSDL2\n";
}
