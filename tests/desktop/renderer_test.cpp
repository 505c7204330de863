// The renderer in a real GL context on a virtual display: every shader variant builds both as
// GLSL 3.30 (desktop) and GLSL ES 3.00 (phones), and a small scene draws where the camera says.
#include "platform/desktop/window/gl_program.h"
#include "platform/desktop/window/gl_window.h"
#include "platform/desktop/scene3d/scene_renderer.h"
#include "platform/desktop/window/screenshot.h"
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/gl_renderer.h"
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/ui/raw_image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/render/screen.h"
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

using namespace platform;
using namespace platform::desktop;

class Renderer : public ::testing::TestWithParam<GlApi> {
 protected:
  static void SetUpTestSuite() {
    skip_ = display_.start_for_suite(true);
  }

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

  static inline desktop_test::VirtualDisplay& display_ = desktop_test::VirtualDisplay::shared();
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

// The engine drawing at the test window's size, its main camera at `at` facing `facing`.
Object& main_camera(Engine& e, const Vec3& at, const Quat& facing) {
  install_render(e);
  e.system<Screen>()->set_size(320, 180);
  Object& cam = e.create_object("Main Camera");
  cam.set_tag(Camera::kMainTag);
  cam.add_component<Camera>();
  cam.transform().set_position(at);
  cam.transform().set_rotation(facing);
  return cam;
}

// A grey floor under the origin that the ball can rest on.
void grey_floor(Engine& e) {
  Object& floor = e.create_object("floor");
  floor.transform().set_local_scale({20, 0.2f, 20});
  floor.transform().set_position({0, -0.1f, 0});
  floor.add_component<MeshRenderer>(Mesh::box(), Color{0.5f, 0.5f, 0.5f, 1});
  floor.add_component<BoxCollider>();
}

// A red box straight ahead of the camera on a grey floor, a ball resting on the floor beside it.
TEST_P(Renderer, DrawsTheMainCamerasViewLitWithSkyAboveAndAShadowUnderTheBall) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  Object& cam = main_camera(e, {0, 1.5f, -4}, quat_look_rotation(Vec3(0, -1.2f, 4)));
  PhysicsWorld::of(e);

  grey_floor(e);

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

  const Rgb centre = at(px, 320, 160, 90);  // the box's front, turned from the sun
  EXPECT_GT(centre.r, 90);
  EXPECT_LT(centre.g, centre.r / 2);
  // Lit: the box's top, open to the sky, and its front, turned to the horizon, are of one colour
  // but not of one brightness.
  const Camera& view = *cam.get_component<Camera>();
  const auto pixel_of = [&](const Vec3& p) {
    const Vec3 s = view.world_to_screen_point(p);
    return at(px, 320, static_cast<int>(s.x), 179 - static_cast<int>(s.y));
  };
  const Rgb top = pixel_of({0, 1, 0.5f}), front = pixel_of({0, 0.5f, 0});
  EXPECT_GT(std::abs(top.r - front.r), 12) << "top " << top.r << ", front " << front.r;
  const Rgb sky = at(px, 320, 160, 2);  // top row: above the horizon
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150);
  // The floor lies under the box: grey.
  const Rgb floor_px = at(px, 320, 40, 170);
  EXPECT_NEAR(floor_px.r, floor_px.g, 20);
  EXPECT_GT(floor_px.r, 60);

  // The blob shadow darkens the floor just in front of the ball's foot; without a collider on the
  // ball (nothing to cast it for) that spot is plain floor again.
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
  main_camera(e, {0, 5, 0}, quat_look_rotation({0, -1, 0}, {0, 0, 1}));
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

// The game's grain multiplies a surface's colour by the image around mid grey as strongly as the
// game picks; an image that is no image, or a pick of none, leaves the colour as it is.
TEST_P(Renderer, TheChosenGrainMultipliesTheSurfacesColour) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  main_camera(e, {0, 5, 0}, quat_look_rotation({0, -1, 0}, {0, 0, 1}));
  Object& floor = e.create_object("floor");
  floor.transform().set_local_scale({12, 1, 12});
  floor.add_component<MeshRenderer>(Mesh::plane(), Color{0.5f, 0.5f, 0.5f, 1});
  rt.step();
  const auto centre = [&] {
    renderer_.draw(e, 320, 180);
    return at(read_pixels(320, 180), 320, 160, 90).g;
  };
  const auto flat = [](int w, int h, std::uint8_t v) {
    return SurfaceTexture{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(4 * w * h), v)};
  };
  renderer_.set_surface_grains({});
  const double plain = centre();
  ASSERT_GT(plain, 80);

  struct Case {
    const char* what;
    SurfaceTexture image;
    GrainChoice choice;
    double ratio;  // to the plain colour
  };
  const Case cases[] = {
      {"a quarter grey, fully", flat(8, 8, 64), {0, 1}, 0.5},
      {"a quarter grey, half as strong", flat(8, 8, 64), {0, 0.5f}, 0.75},
      {"three quarters grey", flat(8, 8, 192), {0, 1}, 1.5},
      {"no grain picked", flat(8, 8, 64), {-1, 1}, 1},
      {"a grain that is not there", flat(8, 8, 64), {3, 1}, 1},
      {"bytes short of its size", SurfaceTexture{8, 8, flat(8, 4, 64).rgba}, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurfaceGrains grains;
    grains.grains.push_back({c.image, {1, 1}, false});
    grains.choose = [&c](const MeshRenderer&) { return c.choice; };
    renderer_.set_surface_grains(grains);
    // The sun's small highlight is added after the colour: a few levels of slack.
    EXPECT_NEAR(centre(), plain * c.ratio, 6 + plain * 0.03);
  }

  // Detail shows at the high quality only.
  SurfaceGrains detail;
  detail.grains.push_back({flat(8, 8, 64), {1, 1}, false});
  detail.choose = [](const MeshRenderer&) { return GrainChoice{0, 1, true}; };
  renderer_.set_surface_grains(detail);
  for (const auto& [quality, ratio] : {std::pair{Quality::medium, 1.0}, {Quality::high, 0.5}, {Quality::low, 1.0}}) {
    SCOPED_TRACE(static_cast<int>(quality));
    renderer_.set_quality(quality);
    EXPECT_NEAR(centre(), plain * ratio, 6 + plain * 0.03);
  }
}

// A camera with a render texture draws into its own image, cleared to its background and without
// the sky, whatever the main camera sees.
TEST_P(Renderer, ACameraWithARenderTextureDrawsIntoItsOwnImage) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  main_camera(e, {0, 0, -50}, quat_look_rotation({0, 0, -1}));  // away from everything: sky
  Object& ball = e.create_object("ball");
  ball.add_component<MeshRenderer>(Mesh::sphere(), Color{0.9f, 0.1f, 0.1f, 1});
  Object& preview = e.create_object("preview camera");
  auto& cam = preview.add_component<Camera>();
  cam.background = {0, 0, 1, 1};
  cam.target_texture = RenderTexture::create("ball preview", 64, 48);
  preview.transform().set_position({0, 0, -3});
  Object& shown_by = e.create_object("preview image");
  shown_by.add_component<RawImage>().texture = cam.target_texture;
  rt.step();

  const RenderTexture& texture = *cam.target_texture;
  EXPECT_EQ(renderer_.texture_of(texture), 0u);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().targets, 1);
  EXPECT_TRUE(renderer_.counts().camera);
  const GLuint tex = renderer_.texture_of(texture);
  ASSERT_NE(tex, 0u);
  const Rgb window_centre = at(read_pixels(320, 180), 320, 160, 90);
  EXPECT_GT(window_centre.b, window_centre.r) << "the window shows the main camera's sky";

  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  std::vector<std::uint8_t> px(64 * 48 * 4);
  glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  const Rgb centre = at(px, 64, 32, 24), corner = at(px, 64, 1, 1);
  EXPECT_GT(centre.r, 90) << "the ball fills the preview's middle";
  EXPECT_LT(centre.b, centre.r / 2);
  EXPECT_TRUE(corner.b > 250 && corner.r < 5 && corner.g < 5) << corner.r << "," << corner.g << "," << corner.b;

  renderer_.draw(e, 320, 180, false);  // the window is under an opaque panel
  EXPECT_FALSE(renderer_.counts().camera);
  EXPECT_EQ(renderer_.counts().targets, 1) << "the panel may show the preview";

  // Nothing shows it: not drawn, and its image is let go until something shows it again.
  shown_by.set_active(false);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().targets, 0);
  EXPECT_EQ(renderer_.texture_of(texture), 0u);
  shown_by.set_active(true);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().targets, 1);
  EXPECT_NE(renderer_.texture_of(texture), 0u);

  // A hidden camera draws nothing and keeps what it drew.
  preview.set_active(false);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().targets, 0);
  EXPECT_NE(renderer_.texture_of(texture), 0u);
}

double heap_in_use_mib() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Once a program is built, the compiler's library of built-in functions (several megabytes with
// a software driver) is no longer held: releasing the compiler frees nothing more.
TEST_P(Renderer, BuildingAProgramLeavesNoCompilerBehind) {
  const char* vertex = "layout(location = 0) in vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
  const char* fragment = "precision mediump float;\nout vec4 o_color;\nvoid main() { o_color = vec4(1.0); }\n";
  std::string why;
  const GLuint program = build_program("probe", vertex, fragment, GetParam(), &why);
  ASSERT_NE(program, 0u) << why;
  const double built = heap_in_use_mib();
  if (built <= 0) GTEST_SKIP() << "this allocator does not tell what it holds";
  glReleaseShaderCompiler();
  EXPECT_LT(built - heap_in_use_mib(), 1.0) << "the compiler's library was still held";
  glDeleteProgram(program);
}

// A software driver keeps what it drew into until the scene it drew with is used again: the
// shop's fourteen previews, drawn back to back, must not stay in memory once they are let go.
TEST_P(Renderer, PreviewsLetGoOfTheirImagesOnceNothingShowsThem) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  main_camera(e, {0, 0, -50}, quat_look_rotation({0, 0, -1}));
  e.create_object("ball").add_component<MeshRenderer>(Mesh::sphere(), Color{0.9f, 0.1f, 0.1f, 1});
  std::vector<Object*> images;
  for (int i = 0; i < 14; ++i) {
    Object& preview = e.create_object("preview camera");
    auto& cam = preview.add_component<Camera>();
    cam.target_texture = RenderTexture::create("preview", 192, 192);
    preview.transform().set_position({0, 0, -3});
    Object& image = e.create_object("preview image");
    image.add_component<RawImage>().texture = cam.target_texture;
    image.set_active(false);
    images.push_back(&image);
  }
  rt.step();
  const auto show = [&](bool shown) {
    for (Object* image : images) image->set_active(shown);
    for (int frame = 0; frame < 4; ++frame) {
      renderer_.draw(e, 320, 180);
      window_.swap();
    }
  };
  show(true);  // builds what the previews need once
  show(false);
  const double before = heap_in_use_mib();
  if (before <= 0) GTEST_SKIP() << "this allocator does not tell what it holds";
  show(true);
  EXPECT_EQ(renderer_.counts().targets, 14);
  show(false);
  EXPECT_EQ(renderer_.counts().targets, 0);
  EXPECT_LT(heap_in_use_mib() - before, 1.0) << "fourteen previews hold about 4 MiB";
}

// Glyphs come from a one-channel atlas read as white with alpha; the CPU copies are gone once it
// is uploaded. Images with their own RGBA texture keep their colours. The rectangle sits in a list
// of its own, drawn before the others from the same buffers.
TEST_P(Renderer, UiDrawsGlyphsFromAOneChannelAtlasAndImagesInTheirColours) {
  if (!std::ifstream(kUiFontPath).good()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  std::string why;
  const UiFonts fonts = add_ui_fonts(*io.Fonts, kUiFontPath, "", &why);
  ASSERT_FALSE(fonts.regular.empty()) << why;
  UiGlRenderer ui;
  ASSERT_TRUE(ui.init(GetParam(), &why)) << why;
  ASSERT_TRUE(ui.upload_fonts(*io.Fonts, &why)) << why;
  EXPECT_GT(ui.font_texture_width() * ui.font_texture_height(), 0);
  EXPECT_EQ(io.Fonts->TexPixelsAlpha8, nullptr);
  EXPECT_EQ(io.Fonts->TexPixelsRGBA32, nullptr);
  EXPECT_TRUE(io.Fonts->ConfigData.empty()) << "the font files are still held";

  const std::uint8_t red[4 * 4] = {230, 20, 20, 255, 230, 20, 20, 255, 230, 20, 20, 255, 230, 20, 20, 255};
  GLuint image = 0;
  glGenTextures(1, &image);
  glBindTexture(GL_TEXTURE_2D, image);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);

  io.DisplaySize = ImVec2(320, 180);
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  list.AddText(fonts.regular[2], 40, ImVec2(10, 10), IM_COL32(255, 255, 255, 255), "MMMM");
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(100, 120), ImVec2(140, 160), IM_COL32(0, 200, 0, 255));
  list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(image)), ImVec2(200, 100), ImVec2(260, 160));
  ImGui::Render();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ui.render(*ImGui::GetDrawData(), 320, 180);
  const auto px = read_pixels(320, 180);

  int lit = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 140; ++x) {
      const Rgb c = at(px, 320, x, y);
      if (c.r > 200) {
        ++lit;
        EXPECT_NEAR(c.g, c.r, 2);
        EXPECT_NEAR(c.b, c.r, 2);
      }
    }
  EXPECT_GT(lit, 300) << "no white glyphs";
  const Rgb rect = at(px, 320, 120, 140), img = at(px, 320, 230, 130), outside = at(px, 320, 300, 20);
  EXPECT_TRUE(rect.g > 190 && rect.r < 10) << rect.r << "," << rect.g;
  EXPECT_TRUE(img.r > 220 && img.g < 30 && img.b < 30) << img.r << "," << img.g << "," << img.b;
  EXPECT_EQ(outside.r + outside.g + outside.b, 0);

  glDeleteTextures(1, &image);
  ui.shutdown();
  ImGui::DestroyContext(context);
}

// A window made larger gets its fonts made again at the UI's new scale, and texts still draw.
TEST_P(Renderer, UiFontsFollowTheCanvasScale) {
  if (!std::ifstream(kUiFontPath).good()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  install_render(e);
  e.system<Screen>()->set_size(320, 180);
  Object& root = e.create_object("Canvas");
  root.add_component<RectTransform>();
  auto& canvas = root.add_component<Canvas>();
  canvas.reference_resolution = {320, 180};
  canvas.match_width_or_height = 1;
  Object& label = e.create_object("label", &root);
  label.add_component<RectTransform>().stretch();
  label.add_component<Text>("MMMM", 40);
  rt.step();

  UiDrawer drawer;
  ASSERT_TRUE(drawer.init(window_.window(), window_.context(), kUiFontPath, GetParam()));
  EXPECT_FLOAT_EQ(drawer.font_scale(), 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  drawer.draw(e, 320, 180);
  EXPECT_FLOAT_EQ(drawer.font_scale(), 1);
  canvas.reference_resolution = {160, 90};  // as a window twice the size would scale it
  drawer.draw(e, 320, 180);
  EXPECT_FLOAT_EQ(drawer.font_scale(), 2) << "at once the first time";

  glClear(GL_COLOR_BUFFER_BIT);
  drawer.draw(e, 320, 180);
  const auto px = read_pixels(320, 180);
  int lit = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) lit += at(px, 320, x, y).r > 200 ? 1 : 0;
  EXPECT_GT(lit, 200) << "no text after the fonts were made again";
  drawer.shutdown();
}

// How a slanted edge between a dark box and the sky comes out: per row, where the edge lies (to a
// fraction of a pixel, from the pixels' coverage), how far those places stray from a straight line,
// and how many rows have pixels that are partly box and partly sky.
struct EdgeLook {
  double wobble = 0;        // RMS distance from the fitted line, pixels
  double partial_rows = 0;  // share of rows with a pixel 10-90% covered
};

EdgeLook slanted_edge(const std::vector<std::uint8_t>& px, int w, int y0, int y1) {
  std::vector<double> ys, xs;
  int partial = 0;
  for (int y = y0; y < y1; ++y) {
    int edge = -1;
    for (int x = 10; x < w - 10 && edge < 0; ++x)
      if (at(px, w, x, y).g < 80) edge = x;
    if (edge < 0) continue;
    const double sky = at(px, w, edge - 8, y).g, box = at(px, w, edge + 8, y).g;
    double pos = edge - 6;
    bool part = false;
    for (int x = edge - 6; x <= edge + 6; ++x) {
      const double c = std::clamp((at(px, w, x, y).g - box) / (sky - box), 0.0, 1.0);
      pos += c - 1.0;  // counts the sky's share of each pixel up to the edge
      part = part || (c > 0.1 && c < 0.9);
    }
    pos += 13;
    partial += part ? 1 : 0;
    ys.push_back(y);
    xs.push_back(pos);
  }
  EdgeLook look;
  if (ys.size() < 10) return look;
  const double n = static_cast<double>(ys.size());
  double my = 0, mx = 0;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    my += ys[i] / n;
    mx += xs[i] / n;
  }
  double syy = 0, syx = 0;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    syy += (ys[i] - my) * (ys[i] - my);
    syx += (ys[i] - my) * (xs[i] - mx);
  }
  const double slope = syx / syy;
  double sq = 0;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const double r = xs[i] - (mx + slope * (ys[i] - my));
    sq += r * r;
  }
  look.wobble = std::sqrt(sq / n);
  look.partial_rows = partial / n;
  return look;
}

// Low draws the view at 60% and scales it up (soft, coarse steps), medium draws it straight in
// (hard one-pixel steps), high multisamples it (soft and close to the true line).
TEST_P(Renderer, QualityChangesTheEdgesOfWhatIsDrawn) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  main_camera(e, {0, 0, -5}, quat_look_rotation(Vec3(0, 0, 1)));
  Object& box = e.create_object("box");
  box.transform().set_position({1.2f, 0, 0});
  box.transform().set_rotation(glm::angleAxis(0.35f, Vec3(0, 0, 1)));
  box.transform().set_local_scale({2, 8, 0.2f});
  auto& mr = box.add_component<MeshRenderer>(Mesh::box(), Color{0.1f, 0.1f, 0.1f, 1});
  mr.material.unlit = true;
  rt.step();

  EdgeLook looks[3];
  for (Quality q : {Quality::low, Quality::medium, Quality::high}) {
    renderer_.set_quality(q);
    renderer_.draw(e, 320, 180);
    const DrawCounts& c = renderer_.counts();
    looks[static_cast<int>(q)] = slanted_edge(read_pixels(320, 180), 320, 30, 150);
    if (q == Quality::low) {
      EXPECT_EQ(c.view_width, 192);
      EXPECT_EQ(c.view_height, 108);
    } else {
      EXPECT_EQ(c.view_width, 320);
      EXPECT_EQ(c.view_height, 180);
    }
    EXPECT_EQ(c.samples, q == Quality::high ? std::min(4, renderer_.max_samples()) : 1);
  }
  const EdgeLook &low = looks[0], &medium = looks[1], &high = looks[2];
  EXPECT_LT(medium.partial_rows, 0.1) << "drawn straight in, a pixel is box or sky";
  EXPECT_GT(low.partial_rows, 0.6) << "scaled up, the edge is soft";
  EXPECT_GT(low.wobble, medium.wobble) << "coarser steps than the window's pixels";
  if (renderer_.max_samples() >= 4) {
    EXPECT_GT(high.partial_rows, 0.5) << "multisampled, edge pixels are blends";
    EXPECT_LT(high.wobble, medium.wobble * 0.6) << "closer to the true line than one-pixel steps";
  }
}

// Low leaves out the decoration: the ball's shadow and particles (the aim line stays).
TEST_P(Renderer, LowQualityDrawsNoShadowsOrParticles) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  Object& cam = main_camera(e, {0, 1.5f, -4}, quat_look_rotation(Vec3(0, -1.2f, 4)));
  PhysicsWorld::of(e);
  grey_floor(e);
  Object& ball = e.create_object("ball");
  ball.transform().set_position({1.5f, 0.2f, -1});
  ball.transform().set_local_scale(Vec3(0.4f));
  ball.add_component<MeshRenderer>(Mesh::sphere(), Color{1, 1, 1, 1});
  ball.add_component<Rigidbody>();
  auto& sphere = ball.add_component<SphereCollider>();
  sphere.set_radius(0.5f);
  Object& sparks = e.create_object("sparks");
  sparks.transform().set_position({-1.5f, 0.5f, 0});
  auto& ps = sparks.add_component<ParticleSystem>();
  ps.emission.looping = true;
  ps.emission.rate_over_time = 40;
  ps.emission.start_lifetime = 1;
  rt.run_for(0.5);

  const Camera& view = *cam.get_component<Camera>();
  const Vec3 foot = view.world_to_screen_point({1.5f, 0, -1.16f});
  const int fx = static_cast<int>(foot.x), fy = 179 - static_cast<int>(foot.y);
  ASSERT_TRUE(fx > 0 && fx < 320 && fy > 0 && fy < 180);

  renderer_.set_quality(Quality::medium);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().shadows, 1);
  EXPECT_GT(renderer_.counts().particles, 0);
  const int shaded = at(read_pixels(320, 180), 320, fx, fy).r;

  renderer_.set_quality(Quality::low);
  renderer_.draw(e, 320, 180);
  EXPECT_EQ(renderer_.counts().shadows, 0);
  EXPECT_EQ(renderer_.counts().particles, 0);
  const int bare = at(read_pixels(320, 180), 320, fx, fy).r;
  // The floor there is as bright as anywhere near: no darker patch under the ball.
  EXPECT_GT(bare, shaded + 15);
}

INSTANTIATE_TEST_SUITE_P(Apis, Renderer, ::testing::Values(GlApi::core33, GlApi::es30),
                         [](const auto& info) { return info.param == GlApi::core33 ? "Gl33Core" : "Gles30"; });

}  // namespace

// The driver and SDL's desktop-bus helper keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus\nleak:libGLX\nleak:swrast_dri\nleak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libSDL2\n";
}
