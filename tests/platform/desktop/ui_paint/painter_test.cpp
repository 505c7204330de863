// The UI drawing as ImGui draw lists, checked without a display: an ImGui context with the real
// fonts, the engine's UI tree painted into the foreground list, and the triangles read back.
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/painter.h"
#include "platform/device/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/text.h"
#include "tests/platform/desktop/ui_paint/painting_fixture.h"

#include <imgui.h>

#include <fstream>
#include <optional>

using namespace desktop_test;
using namespace platform::desktop;


TEST_F(Painting, ScreenPointsFromTheBottomLeftLandFlipped) {
  // 200 x 100 in the bottom-left corner of the screen
  const Color red{1, 0, 0, 1};
  image("corner", *ui, {0, 0}, {200, 100}, red, {0, 0}, {0, 0});
  const Painted p = paint();
  EXPECT_TRUE(p.covers(100, 670, u32(red))) << "near the bottom of the draw list";
  EXPECT_FALSE(p.covers(100, 50, u32(red))) << "not at the top";
  const ImVec4 b = p.bounds(u32(red));
  EXPECT_NEAR(b.x, 0, 1.5f);
  EXPECT_NEAR(b.y, 620, 1.5f);
  EXPECT_NEAR(b.z, 200, 1.5f);
  EXPECT_NEAR(b.w, 720, 1.5f);

  // the same tree on a drawable twice the size scales with it
  const Painted dense = paint(0, {2560, 1440});
  EXPECT_TRUE(dense.covers(200, 1340, u32(red)));
  EXPECT_NEAR(dense.bounds(u32(red)).y, 1240, 3);
}

TEST_F(Painting, SmallImagesHaveRoundedCornersAndScreenCoversDoNot) {
  const Color panel{0.1f, 0.2f, 0.3f, 1};
  Object& cover = full("cover", *ui);
  cover.add_component<Image>().color = panel;
  const Color face{0.2f, 0.6f, 0.3f, 1};
  image("button face", *ui, {0, 0}, {200, 80}, face);  // centred: x 540..740, y 320..400 from the top
  const Painted p = paint();
  EXPECT_TRUE(p.covers(1.5f, 1.5f, u32(panel))) << "a full-screen cover keeps its corners";
  EXPECT_TRUE(p.covers(640, 360, u32(face)));
  EXPECT_FALSE(p.covers(541, 321, u32(face))) << "the corner is rounded off";
  EXPECT_TRUE(p.covers(560, 321, u32(face))) << "the straight edge is not";
}

// Fonts are made for the largest scale a screen canvas is drawn at; world canvases do not count.
TEST_F(Painting, TextsScaleWithTheLargestScreenCanvas) {
  Canvas& scaled = *ui->get_component<Canvas>();
  scaled.reference_resolution = {1280, 720};
  scaled.match_width_or_height = 1;
  EXPECT_FLOAT_EQ(ui_text_scale(e, {1280, 720}), 1);
  EXPECT_FLOAT_EQ(ui_text_scale(e, {2560, 1440}), 2) << "a drawable twice the screen";
  e.system<Screen>()->set_size(640, 360);
  EXPECT_FLOAT_EQ(ui_text_scale(e, {640, 360}), 0.5f);
  UiFixture::canvas("fixed", 1).scale_factor = 1.5f;
  UiFixture::canvas("in the world", 2, CanvasMode::world).scale_factor = 4;
  EXPECT_FLOAT_EQ(ui_text_scale(e, {640, 360}), 1.5f);
}

// Only an opaque, plain, full-screen image hides the 3D view; anything less leaves it to be drawn.
TEST_F(Painting, AnOpaqueFullScreenImageCoversTheDisplay) {
  UiPainter painter(fonts_);
  EXPECT_FALSE(painter.covers_display(e, {1280, 720}));
  image("panel", *ui, {0, 0}, {600, 400}, {0.2f, 0.2f, 0.2f, 1});
  EXPECT_FALSE(painter.covers_display(e, {1280, 720})) << "a panel in the middle";

  Object& cover = full("cover", *ui);
  Image& img = cover.add_component<Image>();
  img.color = {0.1f, 0.2f, 0.3f, 1};
  EXPECT_TRUE(painter.covers_display(e, {1280, 720}));
  EXPECT_TRUE(painter.covers_display(e, {1920, 1080})) << "the screen scaled to a larger drawable";

  img.color.a = 0.9f;
  EXPECT_FALSE(painter.covers_display(e, {1280, 720})) << "see-through";
  img.color.a = 1;
  img.fill_method = FillMethod::horizontal;
  img.set_fill_amount(0.999f);
  EXPECT_FALSE(painter.covers_display(e, {1280, 720})) << "partly filled";
  img.fill_method = FillMethod::none;
  cover.set_active(false);
  EXPECT_FALSE(painter.covers_display(e, {1280, 720})) << "hidden";
}

TEST_F(Painting, RadialFillDrawsThePieTheImageModelDescribes) {
  const Color col{1, 0.8f, 0, 1};
  Image& img = image("timer", *ui, {0, 0}, {200, 200}, col);  // 540..740 by 260..460 from the top
  img.sprite = "circle";
  img.fill_method = FillMethod::radial360;
  img.fill_origin = FillOrigin::top;
  img.fill_clockwise = true;
  img.set_fill_amount(0.62f);
  const Painted p = paint();
  int checked = 0;
  for (int i = 2; i < 40; ++i)
    for (int j = 2; j < 40; ++j) {
      const Vec2 uv{static_cast<float>(i) / 41, static_cast<float>(j) / 41};
      const Vec2 d = uv - Vec2(0.5f);
      const float r = glm::length(d);
      if (r > 0.47f || r < 0.03f) continue;  // off the disc's edge and centre
      const float deg = std::atan2(d.y, d.x) * kRad2Deg;
      const float edge = 90 - 0.62f * 360;  // clockwise from the top
      auto gap = [](float a, float b) {
        float x = std::fmod(std::abs(a - b), 360.0f);
        return std::min(x, 360 - x);
      };
      if (gap(deg, 90) < 2 || gap(deg, edge) < 2) continue;
      // uv has y up; the draw list has y down
      const float x = 540 + uv.x * 200;
      const float y = 460 - uv.y * 200;
      EXPECT_EQ(p.covers(x, y, u32(col)), img.fill_covers(uv)) << "uv " << uv.x << ", " << uv.y;
      ++checked;
    }
  EXPECT_GT(checked, 800);
}

TEST_F(Painting, OutlinedTextIsDrawnEightTimesUnderItself) {
  auto& t = node("shotText", *ui, {0, 0}, {200, 60}).add_component<Text>("42", 36);
  t.alignment = TextAnchor::middle_center;
  t.color = colors::white;
  t.outline = TextOutline{{0, 0, 0, 1}, {2, -2}};
  const Painted p = paint();
  const std::size_t face = p.count(u32(colors::white));
  ASSERT_GT(face, 0u);
  EXPECT_EQ(p.count(u32(colors::black)), 8 * face);
  // centred in its rectangle (540..740 by 330..390 from the top)
  const ImVec4 b = p.bounds(u32(colors::white));
  EXPECT_NEAR((b.x + b.z) / 2, 640, 3);
  EXPECT_NEAR((b.y + b.w) / 2, 360, 8);
  EXPECT_GT(b.w - b.y, 20) << "drawn at about its size";
  // the outline reaches past the face by its distance on every side
  const ImVec4 o = p.bounds(u32(colors::black));
  EXPECT_NEAR(b.x - o.x, 2, 0.01f);
  EXPECT_NEAR(o.w - b.w, 2, 0.01f);

  t.outline.reset();
  EXPECT_EQ(paint().count(u32(colors::black)), 0u);
}

TEST_F(Painting, TextsWrapAlignAndTruncateInTheirBox) {
  const UiPainter painter(fonts_);
  TextStyle style;
  style.font_size = 28;
  style.alignment = TextAnchor::upper_right;
  const std::string words = "Drag anywhere else to turn the view and pull back from the ball";
  const TextLayout wrapped = painter.layout(style, words, {100, 100}, {300, 1000}, 1);
  ASSERT_GT(wrapped.lines.size(), 2u);
  for (const TextLine& l : wrapped.lines) {
    EXPECT_LE(l.width, 300.5f) << l.text;
    EXPECT_NEAR(l.position.x + l.width, 400, 0.5f) << "right-aligned: " << l.text;
    EXPECT_NE(l.text.back(), ' ');
  }
  EXPECT_NEAR(wrapped.lines[1].position.y - wrapped.lines[0].position.y, 28, 0.01f);

  // a box two lines high keeps two of them; running on keeps the text on one line
  EXPECT_EQ(painter.layout(style, words, {100, 100}, {300, 60}, 1).lines.size(), 2u);
  style.horizontal_overflow = TextOverflow::overflow;
  style.alignment = TextAnchor::lower_left;
  const TextLayout one = painter.layout(style, words, {100, 100}, {300, 200}, 1);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_GT(one.lines[0].width, 300);
  EXPECT_NEAR(one.lines[0].position.y, 100 + 200 - 28, 0.01f) << "sits on the bottom of the box";

  // the canvas scale sizes the font; the font drawn from is the nearest loaded size above (or a
  // hair below)
  const TextLayout big = painter.layout(style, "7", {0, 0}, {100, 100}, 2);
  EXPECT_FLOAT_EQ(big.pixels, 56);
  ASSERT_NE(big.font, nullptr);
  EXPECT_FLOAT_EQ(big.font->FontSize, 64);
  EXPECT_FLOAT_EQ(painter.layout(style, "7", {0, 0}, {100, 100}, 1.5f).font->FontSize, 40) << "42 pixels";
}

TEST_F(Painting, ButtonsShowWhatThePointerRouterDoes) {
  const Color face{0.2f, 0.4f, 0.6f, 1};
  Image& img = image("pausebutton", *ui, {0, 0}, {200, 80}, face);
  auto& button = img.object().add_component<Button>();
  auto& label = node("label", img.object(), {0, 0}, {200, 80}).add_component<Text>("II", 26);
  label.color = colors::white;
  Input& in = Input::of(e);

  auto face_colour = [&](const Painted& p) -> std::optional<ImU32> {
    for (const Painted::Triangle& t : p.triangles)
      if (t.v[0].col == t.v[1].col && t.v[1].col == t.v[2].col && p.covers(640, 360, t.v[0].col) &&
          t.v[0].col != u32(colors::white))
        return t.v[0].col;
    return std::nullopt;
  };
  auto brightness = [](ImU32 c) { return ((c >> IM_COL32_R_SHIFT) & 255) + ((c >> IM_COL32_G_SHIFT) & 255) + ((c >> IM_COL32_B_SHIFT) & 255); };
  auto alpha = [](ImU32 c) { return (c >> IM_COL32_A_SHIFT) & 255; };

  in.move(10, 10);  // away from it
  rt.step();
  EXPECT_EQ(face_colour(paint()), u32(face));

  in.move(640, 360);
  rt.step();
  const auto hovered = face_colour(paint());
  ASSERT_TRUE(hovered);
  EXPECT_GT(brightness(*hovered), brightness(u32(face)));

  in.press(640, 360);
  rt.step();
  const auto pressed = face_colour(paint());
  ASSERT_TRUE(pressed);
  EXPECT_LT(brightness(*pressed), brightness(u32(face)));
  in.release();
  rt.step();

  button.interactable = false;
  const Painted dimmed = paint();
  const auto off = face_colour(dimmed);
  ASSERT_TRUE(off);
  EXPECT_LT(alpha(*off), 255u);
  EXPECT_EQ(dimmed.count(u32(colors::white)), 0u) << "the label fades with its button";
  EXPECT_TRUE(dimmed.any_colour([&](ImU32 c) { return c != u32(colors::white) && alpha(c) > 0 && alpha(c) < 255 &&
                                                     brightness(c) == 3 * 255u; }));
}

TEST_F(Painting, InputFieldsShowPlaceholderTextAndACaretWhileFocused) {
  Object& o = node("name field", *ui, {0, 0}, {400, 60});
  o.add_component<Image>().color = colors::white;
  auto& field = o.add_component<InputField>();
  field.placeholder = "Your name";
  auto has_dark_text = [](const Painted& p, int min_alpha, int max_alpha) {
    return p.any_colour([&](ImU32 c) {
      const int a = static_cast<int>((c >> IM_COL32_A_SHIFT) & 255);
      return ((c >> IM_COL32_R_SHIFT) & 255) < 60 && a >= min_alpha && a <= max_alpha;
    });
  };
  EXPECT_TRUE(has_dark_text(paint(), 60, 160)) << "the placeholder, faint";

  field.activate();
  const Painted on = paint(0.1);   // caret shown
  const Painted off = paint(0.6);  // caret hidden
  EXPECT_GT(on.vertices.size(), off.vertices.size());
  EXPECT_FALSE(has_dark_text(on, 60, 160)) << "no placeholder while editing";

  field.type("Ann", false);
  const Painted typed = paint(0.1);
  EXPECT_TRUE(has_dark_text(typed, 250, 255));
  // the caret (a thin dark bar) sits after the text
  float caret_x = -1;
  for (const Painted::Triangle& t : typed.triangles) {
    const float w = std::abs(t.v[0].pos.x - t.v[1].pos.x) + std::abs(t.v[1].pos.x - t.v[2].pos.x);
    if (((t.v[0].col >> IM_COL32_R_SHIFT) & 255) < 60 && w < 8 && t.v[0].uv.x == t.v[1].uv.x) caret_x = t.v[0].pos.x;
  }
  EXPECT_GT(caret_x, 440 + 12) << "right of the field's padding and text";
  EXPECT_LT(caret_x, 640);
}

TEST_F(Painting, AFieldShownByATextLeavesItsContentToTheText) {
  Object& o = node("name field", *ui, {0, 0}, {400, 60});
  auto& field = o.add_component<InputField>();
  field.placeholder = "Your name";
  auto& shown = node("shown", o, {100, 0}, {150, 40}).add_component<Text>("", 24);  // 665..815 across
  shown.color = {0.9f, 0.2f, 0.2f, 1};
  shown.alignment = TextAnchor::middle_right;
  field.text_component = &shown;

  const ImVec4 faint = paint().bounds(u32({0.9f, 0.2f, 0.2f, 0.45f}));
  ASSERT_LT(faint.x, faint.z) << "the placeholder, faint, in the Text's colour";
  EXPECT_GE(faint.x, 665 - 1) << "in the Text's box, not the field's";
  EXPECT_NEAR(faint.z, 815, 3) << "aligned as the Text is";

  field.type("Ann", false);
  const ImU32 face = u32(shown.color);
  const Painted off = paint(0.6);  // caret hidden
  const std::size_t glyphs = off.count(face);
  ASSERT_GT(glyphs, 0u);
  const Painted on = paint(0.1);
  EXPECT_EQ(on.count(face), glyphs + 4) << "the caret, in the Text's colour";
  EXPECT_GT(on.bounds(face).z, off.bounds(face).z) << "after the right-aligned text";
  EXPECT_LT(on.bounds(face).z, 815 + 8);

  field.set_enabled(false);
  EXPECT_EQ(paint(0.6).count(face), glyphs) << "the content drawn once, by the Text alone";
}

TEST_F(Painting, ShineSweepsAcrossItsImageWhileOn) {
  Image& img = image("offer", *ui, {0, 0}, {300, 100}, {0.1f, 0.1f, 0.5f, 1});
  auto& shine = img.object().add_component<ShineEffect>();
  shine.color = {1, 1, 1, 0.5f};
  shine.sweep_seconds = 1;
  shine.pause_seconds = 1;
  auto band_x = [&](double t) {
    const Painted p = paint(t);
    float lo = 1e9f, hi = -1e9f;
    for (const ImDrawVert& v : p.vertices)
      if (((v.col >> IM_COL32_R_SHIFT) & 255) == 255 && ((v.col >> IM_COL32_A_SHIFT) & 255) > 0) {
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
      }
    return hi >= lo ? std::optional<float>((lo + hi) / 2) : std::nullopt;
  };
  const auto early = band_x(0.3);
  const auto later = band_x(0.7);
  ASSERT_TRUE(early && later);
  EXPECT_LT(*early, *later) << "it moves left to right";
  EXPECT_GE(*early, 490 - 2);
  EXPECT_LE(*later, 790 + 2) << "cut to the image";
  EXPECT_FALSE(band_x(1.5)) << "resting between passes";
  shine.set_on(false);
  EXPECT_FALSE(band_x(0.5));
}

TEST_F(Painting, RawImagesUseTheRenderersTextureOrAPlaceholder) {
  auto& raw = node("preview", *ui, {0, 0}, {256, 256}).add_component<RawImage>();
  raw.texture = RenderTexture::create("ball preview", 256, 256);
  const Painted placeholder = paint();
  EXPECT_GT(placeholder.count(u32(colors::white)), 20u) << "the frame and the texture's name";

  UiPainter painter(fonts_);
  int asked = 0;
  auto* tex = reinterpret_cast<ImTextureID>(std::uintptr_t{0x1234});
  painter.texture_for = [&](const RenderTexture& rt) {
    ++asked;
    EXPECT_EQ(rt.name, "ball preview");
    return tex;
  };
  const Painted real = paint(0, {1280, 720}, &painter);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(std::find(real.textures.begin(), real.textures.end(), tex), real.textures.end());
  // GL's bottom row is the image's bottom: v = 0 at the bottom of the drawn quad
  bool bottom_left_uv = false;
  for (const ImDrawVert& v : real.vertices)
    if (std::abs(v.pos.x - 512) < 0.5f && std::abs(v.pos.y - 488) < 0.5f) bottom_left_uv = v.uv.x == 0 && v.uv.y == 0;
  EXPECT_TRUE(bottom_left_uv);
}

TEST_F(Painting, WorldCanvasesAreDrawnWhereTheCameraSeesThem) {
  Object& cam = e.create_object("Main Camera");
  cam.set_tag(Camera::kMainTag);
  cam.add_component<Camera>();
  // 200 x 100 units at a hundredth of a unit each, 10 ahead of the camera and 1 up
  Object& label = e.create_object("label canvas");
  label.add_component<RectTransform>().size_delta = {200, 100};
  label.add_component<Canvas>().mode = CanvasMode::world;
  label.transform().set_position({0, 1, 10});
  label.transform().set_local_scale(Vec3(0.01f));
  const Color col{0.9f, 0.1f, 0.6f, 1};
  Object& face = full("face", label);
  face.add_component<Image>().color = col;

  const Vec3 centre = cam.get_component<Camera>()->world_to_screen_point({0, 1, 10});
  const Painted p = paint();
  EXPECT_TRUE(p.covers(centre.x, 720 - centre.y, u32(col)));
  const ImVec4 b = p.bounds(u32(col));
  const float half_width = (b.z - b.x) / 2;
  const float per_unit = 720 / (2 * 10 * std::tan(30 * kDeg2Rad));  // pixels per world unit at 10 ahead
  EXPECT_NEAR(half_width, 1.0f * per_unit, 2) << "the canvas is 2 world units wide";
  EXPECT_LT(b.w, 360) << "above the middle of the screen";

  label.transform().set_position({0, 1, -10});  // behind the camera
  EXPECT_EQ(paint().count(u32(col)), 0u);
}

TEST(UiFont, AMissingFontIsReportedWithItsPathAndPackage) {
  log::clear_captured();
  EXPECT_FALSE(find_ui_font("/nowhere/DejaVuSans.ttf"));
  EXPECT_EQ(log::count_containing("/nowhere/DejaVuSans.ttf", log::Level::error), 1u);
  EXPECT_EQ(log::count_containing("fonts-dejavu-core", log::Level::error), 1u);

  UiDrawer drawer;
  EXPECT_FALSE(drawer.init(nullptr, nullptr, "/nowhere/Missing.ttf"));
  EXPECT_FALSE(drawer.ready());
  EXPECT_EQ(log::count_containing("/nowhere/Missing.ttf", log::Level::error), 1u);

  std::string error;
  ImFontAtlas atlas;
  EXPECT_TRUE(add_ui_fonts(atlas, "/nowhere/Missing.ttf", "", &error).regular.empty());
  EXPECT_NE(error.find("/nowhere/Missing.ttf"), std::string::npos);

  if (std::ifstream(kUiFontPath).good()) {
    EXPECT_EQ(find_ui_font(), std::string(kUiFontPath));
  }
  EXPECT_EQ(bold_font_beside("/a/DejaVuSans.ttf"), "/a/DejaVuSans-Bold.ttf");
}

TEST_F(Painting, AnImageWhoseSpriteTheGameDrawsIsLeftToItsPainter) {
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  const ImU32 green = IM_COL32(0, 255, 0, 255);
  Image& img = image("art", *ui, {0, 0}, {300, 200}, grey);
  std::vector<std::string> asked;
  sprite_art = [&](ImDrawList& list, const Affine2&, const Image& i, const Vec2&, const Vec2&,
                   const ui_paint::Look&, const UiFonts&) {
    asked.push_back(i.sprite);
    if (i.sprite != "drawn") return false;
    list.AddRectFilled({600, 300}, {680, 420}, green);
    return true;
  };
  img.sprite = "drawn";
  Painted p = paint();
  EXPECT_TRUE(p.covers(640, 360, green));
  EXPECT_FALSE(p.covers(520, 360, u32(grey))) << "the plain image is not painted under the art";

  img.sprite = "plain";
  p = paint();
  EXPECT_TRUE(p.covers(640, 360, u32(grey)));
  EXPECT_EQ(asked, (std::vector<std::string>{"drawn", "plain"}));
}
