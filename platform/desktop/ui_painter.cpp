#include "platform/desktop/ui_painter.h"

#include "platform/desktop/ui_geometry.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_input_system.h"
#include "platform/ui/ui_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <fstream>

namespace platform::desktop {

namespace {

// Latin with its accents, punctuation, and the few symbols UI texts use (arrows, stars, ticks).
const ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2010, 0x2044, 0x20AC, 0x20AC, 0x2190, 0x2195,
                                0x25A0, 0x25CF, 0x2605, 0x2606, 0x2713, 0x2718, 0};

ImVec2 im(const Vec2& v) { return {v.x, v.y}; }

ImU32 to_u32(const Color& c) {
  auto byte = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// How a control's state changes the colour of what it draws.
struct Look {
  float lighten = 0;     // toward white
  float darken = 1;      // times rgb
  float desaturate = 0;  // toward grey
  float alpha = 1;

  Color apply(Color c) const {
    const float grey = (c.r + c.g + c.b) / 3.0f;
    Vec3 rgb = glm::mix(Vec3(c), Vec3(grey), desaturate);
    rgb = glm::mix(rgb, Vec3(1), lighten) * darken;
    return {rgb, c.a * alpha};
  }
};

constexpr Look kHovered{0.14f, 1, 0, 1};
constexpr Look kPressed{0, 0.72f, 0, 1};
constexpr Look kDisabled{0, 0.8f, 0.7f, 0.55f};
constexpr float kDisabledChildAlpha = 0.55f;

template <class T>
T* live(const Object& o) {
  T* c = o.get_component<T>();
  return c && c->enabled() ? c : nullptr;
}

Selectable* own_selectable(const Object& o) {
  for (Selectable* s : o.get_components<Selectable>())
    if (s->enabled()) return s;
  return nullptr;
}

// What the pointer is doing this frame, as the UI's router sees it.
struct Pointer {
  const Selectable* under = nullptr;
  bool held_on_control = false;
};

Pointer pointer_state(const Engine& engine) {
  Pointer p;
  const Input* in = engine.system<Input>();
  if (!in) return p;
  p.under = ui_hit_selectable(engine, in->mouse_position());
  const UiInputSystem* router = engine.system<UiInputSystem>();
  p.held_on_control = in->get_mouse_button(0) && router && router->press_on_control();
  return p;
}

Look look_of(const Object& o, const Pointer& pointer) {
  if (const Selectable* s = own_selectable(o)) {
    if (!s->interactable) return kDisabled;
    if (pointer.under == s) return pointer.held_on_control ? kPressed : kHovered;
    return {};
  }
  // the label and icon of a control that cannot be used fade with it
  for (const Object* p = o.parent(); p; p = p->parent())
    if (const Selectable* s = own_selectable(*p)) {
      Look l;
      if (!s->interactable) l.alpha = kDisabledChildAlpha;
      return l;
    }
  return {};
}

// The element's local units to the list's pixels; nothing for a world canvas out of view.
std::optional<Affine2> element_affine(const Engine& engine, const UiElement& e, const Vec2& display) {
  const Canvas* canvas = e.frame.canvas;
  if (!canvas) return std::nullopt;
  const Vec2 screen = screen_size(engine);
  if (canvas->mode != CanvasMode::world) return screen_affine(e.frame.to_screen, screen, display);

  const Camera* cam = Camera::main(engine);
  if (!cam) return std::nullopt;
  const Transform& tf = canvas->object().transform();
  bool behind = false;
  auto project = [&](const Vec2& local) {
    const Vec2 on_canvas{e.frame.to_screen * glm::vec3(local, 1)};
    const Vec3 s = cam->world_to_screen_point(tf.transform_point({on_canvas, 0}));
    if (s.z <= cam->near_clip) behind = true;
    return Vec2{s.x * display.x / screen.x, (screen.y - s.y) * display.y / screen.y};
  };
  // small enough on screen to treat as flat
  Affine2 a;
  a.origin = project({0, 0});
  a.ex = project({1, 0}) - a.origin;
  a.ey = project({0, 1}) - a.origin;
  if (behind) return std::nullopt;
  return a;
}

std::vector<ImVec2> to_pixels(const Affine2& a, const Polygon& local) {
  Polygon px;
  px.reserve(local.size());
  for (const Vec2& p : local) px.push_back(a(p));
  make_clockwise_on_screen(px);
  std::vector<ImVec2> out;
  out.reserve(px.size());
  for (const Vec2& p : px) out.push_back(im(p));
  return out;
}

void fill(ImDrawList& list, const Affine2& a, const Polygon& local, const Color& c) {
  if (local.size() < 3 || c.a <= 0) return;
  const auto px = to_pixels(a, local);
  list.AddConvexPolyFilled(px.data(), static_cast<int>(px.size()), to_u32(c));
}

void outline(ImDrawList& list, const Affine2& a, const Polygon& local, const Color& c, float thickness) {
  if (local.size() < 3 || c.a <= 0) return;
  const auto px = to_pixels(a, local);
  list.AddPolyline(px.data(), static_cast<int>(px.size()), to_u32(c), ImDrawFlags_Closed, thickness);
}

// Rounded corners for anything smaller than the screen: full-screen covers stay square.
Vec2 corner_radius(const Affine2& a, const Vec2& min, const Vec2& max, const Vec2& display) {
  const Vec2 s = a.scale();
  if (s.x <= 0 || s.y <= 0) return Vec2(0);
  const Vec2 size_px = (max - min) * s;
  if (size_px.x >= display.x * 0.98f && size_px.y >= display.y * 0.98f) return Vec2(0);
  const float ui_scale = std::max(display.y / 720.0f, 0.25f);
  const float r = std::min(0.22f * std::min(size_px.x, size_px.y), 14.0f * ui_scale);
  return Vec2(r) / s;
}

struct Shape {
  Polygon outline;  // the whole shape, local units
  bool elliptic = false;
};

Shape shape_of(const Image* image, const Affine2& a, const Vec2& min, const Vec2& max, const Vec2& display) {
  Shape s;
  s.elliptic = image && sprite_is_round(image->sprite);
  s.outline = s.elliptic ? ellipse(min, max) : rounded_rect(min, max, corner_radius(a, min, max, display));
  return s;
}

void paint_image(ImDrawList& list, const Affine2& a, const Image& img, const Shape& shape, const Vec2& min,
                 const Vec2& max, const Look& look) {
  const Color c = look.apply(img.color);
  if (c.a <= 0) return;
  switch (img.fill_method) {
    case FillMethod::none:
      fill(list, a, shape.outline, c);
      return;
    case FillMethod::horizontal:
    case FillMethod::vertical: {
      if (img.fill_amount() <= 0) return;
      const auto [lo, hi] = linear_fill_rect(img, min, max);
      fill(list, a, clip_to_box(shape.outline, lo, hi), c);
      return;
    }
    case FillMethod::radial360:
      {
        const Polygon pie = radial_fill_polygon(img, min, max, shape.elliptic);
        // cut to the rounded corners; the centre stays first, inside every edge
        fill(list, a, shape.elliptic ? pie : clip_convex(pie, shape.outline), c);
      }
      return;
  }
}

// A moving band of light, slanted by the effect's angle and cut to the shape under it.
void paint_shine(ImDrawList& list, const Affine2& a, const ShineEffect& shine, const Shape& shape, const Vec2& min,
                 const Vec2& max, double real_time) {
  const double sweep = std::max(0.05, static_cast<double>(shine.sweep_seconds));
  const double period = sweep + std::max(0.0, static_cast<double>(shine.pause_seconds));
  const double t = std::fmod(real_time, period);
  if (t > sweep) return;
  const Vec2 size = max - min;
  const float band = std::max(shine.width, 0.01f) * size.x;
  const float slant = std::tan(std::clamp(shine.angle, -80.0f, 80.0f) * kDeg2Rad) * size.y * 0.5f;
  const float travel = size.x + 2 * (band + std::abs(slant));
  const float cx = min.x - band - std::abs(slant) + travel * static_cast<float>(t / sweep);
  for (const auto& [share, strength] : {std::pair{1.0f, 0.4f}, std::pair{0.45f, 0.6f}}) {
    const float h = band * share * 0.5f;
    const Polygon p{{cx - h - slant, min.y}, {cx + h - slant, min.y}, {cx + h + slant, max.y}, {cx - h + slant, max.y}};
    Color c = shine.color;
    c.a *= strength;
    fill(list, a, clip_convex(p, shape.outline), c);
  }
}

void paint_slider(ImDrawList& list, const Affine2& a, const Slider& slider, const Vec2& min, const Vec2& max,
                  const Look& look) {
  const bool horizontal =
      slider.direction == SliderDirection::left_to_right || slider.direction == SliderDirection::right_to_left;
  const bool reversed =
      slider.direction == SliderDirection::right_to_left || slider.direction == SliderDirection::top_to_bottom;
  const int along = horizontal ? 0 : 1;
  const int across = 1 - along;
  const Vec2 size = max - min;
  const float thick = size[across] * 0.32f;
  const float knob = size[across] * 0.9f;
  const float mid = (min[across] + max[across]) * 0.5f;
  // the knob stays inside the rectangle at both ends
  const float start = min[along] + knob * 0.5f;
  const float end = max[along] - knob * 0.5f;
  const float t = reversed ? 1 - slider.normalized_value() : slider.normalized_value();
  const float at = start + (end - start) * t;

  Vec2 tlo, thi;
  tlo[along] = min[along];
  thi[along] = max[along];
  tlo[across] = mid - thick * 0.5f;
  thi[across] = mid + thick * 0.5f;
  const Vec2 round_track = Vec2(thick * 0.5f);
  fill(list, a, rounded_rect(tlo, thi, round_track), look.apply({0, 0, 0, 0.45f}));
  Vec2 flo = tlo, fhi = thi;
  if (reversed) flo[along] = at;
  else fhi[along] = at;
  fill(list, a, clip_convex(rounded_rect(tlo, thi, round_track), rounded_rect(flo, fhi, Vec2(0))),
       look.apply({0.29f, 0.72f, 0.98f, 1}));
  Vec2 klo, khi;
  klo[along] = at - knob * 0.5f;
  khi[along] = at + knob * 0.5f;
  klo[across] = mid - knob * 0.5f;
  khi[across] = mid + knob * 0.5f;
  // a round knob in pixels even when the units are not square
  const Vec2 s = a.scale();
  if (s.x > 0 && s.y > 0) {
    const float px = std::min(knob * s[across], (khi[along] - klo[along]) * s[along]);
    const Vec2 half = Vec2(px * 0.5f) / s;
    const Vec2 c = (klo + khi) * 0.5f;
    fill(list, a, ellipse(c - half, c + half, 32), look.apply(colors::white));
  }
}

void paint_scrollbar(ImDrawList& list, const Affine2& a, const Scrollbar& bar, const Vec2& min, const Vec2& max,
                     const Look& look, const Vec2& display) {
  const bool horizontal =
      bar.direction == ScrollbarDirection::left_to_right || bar.direction == ScrollbarDirection::right_to_left;
  const bool reversed =
      bar.direction == ScrollbarDirection::right_to_left || bar.direction == ScrollbarDirection::top_to_bottom;
  const int along = horizontal ? 0 : 1;
  fill(list, a, rounded_rect(min, max, corner_radius(a, min, max, display)), look.apply({0, 0, 0, 0.3f}));
  const float length = max[along] - min[along];
  const float handle = length * std::max(bar.size(), 0.05f);
  const float t = reversed ? 1 - bar.value() : bar.value();
  Vec2 lo = min, hi = max;
  lo[along] = min[along] + (length - handle) * t;
  hi[along] = lo[along] + handle;
  fill(list, a, rounded_rect(lo, hi, corner_radius(a, lo, hi, display)), look.apply({0.85f, 0.88f, 0.92f, 0.9f}));
}

// The rectangle's top-left and size in pixels before rotation, and the linear part that rotates
// pixels drawn that way into place about the element's origin.
struct Upright {
  Vec2 top_left;
  Vec2 size;
  Vec2 origin;
  Vec2 col_x{1, 0}, col_y{0, 1};  // unit pixel axes after the rotation
  bool rotated = false;
};

Upright upright_box(const Affine2& a, const Vec2& min, const Vec2& max) {
  const Vec2 s = a.scale();
  Upright u;
  u.origin = a.origin;
  u.top_left = a.origin + Vec2{min.x * s.x, -max.y * s.y};
  u.size = (max - min) * s;
  if (!a.upright() && s.x > 0 && s.y > 0) {
    u.rotated = true;
    u.col_x = a.ex / s.x;
    u.col_y = -a.ey / s.y;
  }
  return u;
}

// Vertices added since `from` rotated into place.
void rotate_vertices(ImDrawList& list, int from, const Upright& u) {
  if (!u.rotated) return;
  for (int i = from; i < list.VtxBuffer.Size; ++i) {
    ImVec2& p = list.VtxBuffer[i].pos;
    const Vec2 d = Vec2{p.x, p.y} - u.origin;
    p = im(u.origin + u.col_x * d.x + u.col_y * d.y);
  }
}

void draw_lines(ImDrawList& list, const TextLayout& t, const Color& color, const std::optional<TextOutline>& ol,
                float pixels_per_unit) {
  if (!t.font) return;
  auto each_line = [&](const Vec2& offset, ImU32 col) {
    for (const TextLine& line : t.lines) {
      if (line.text.empty()) continue;
      const char* b = line.text.data();
      const char* e = b + line.text.size();
      list.AddText(t.font, t.pixels, im(line.position + offset), col, b, e);
      if (t.faked_bold) list.AddText(t.font, t.pixels, im(line.position + offset + Vec2{1, 0}), col, b, e);
    }
  };
  if (ol && ol->color.a > 0) {
    Vec2 d = glm::abs(ol->distance) * pixels_per_unit;
    if (ol->distance.x != 0) d.x = std::max(d.x, 1.0f);
    if (ol->distance.y != 0) d.y = std::max(d.y, 1.0f);
    Color oc = ol->color;
    oc.a *= color.a;
    const ImU32 col = to_u32(oc);
    const Vec2 offsets[] = {{-d.x, -d.y}, {0, -d.y}, {d.x, -d.y}, {-d.x, 0}, {d.x, 0}, {-d.x, d.y}, {0, d.y}, {d.x, d.y}};
    for (const Vec2& o : offsets) each_line(o, col);
  }
  each_line({0, 0}, to_u32(color));
}

}  // namespace

const ImFont* UiFonts::pick(float pixels, bool want_bold, bool* faked_bold) const {
  const bool use_bold = want_bold && !bold.empty();
  if (faked_bold) *faked_bold = want_bold && !use_bold;
  const auto& set = use_bold ? bold : regular;
  if (set.empty()) return nullptr;
  for (const ImFont* f : set)
    if (f->FontSize >= pixels * 0.95f) return f;
  return set.back();
}

namespace {

// The whole file in memory ImGui may free, or nothing.
void* load_font_file(const std::string& path, int* size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff length = in.tellg();
  if (length <= 0 || length > (1 << 30)) return nullptr;
  in.seekg(0);
  void* data = IM_ALLOC(static_cast<std::size_t>(length));
  if (!in.read(static_cast<char*>(data), length)) {
    IM_FREE(data);
    return nullptr;
  }
  *size = static_cast<int>(length);
  return data;
}

}  // namespace

UiFonts add_ui_fonts(ImFontAtlas& atlas, const std::string& path, const std::string& bold_path, std::string* error,
                     float scale) {
  scale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 8.0f);
  UiFonts fonts;
  ImFontConfig config;
  config.OversampleH = 1;  // half the atlas memory; glyphs snap to whole pixels instead
  config.PixelSnapH = true;
  config.OversampleV = 1;
  // One copy of the file serves every size; the atlas frees it with the first size's input.
  auto add = [&](const std::string& p, std::vector<ImFont*>& into) {
    int size = 0;
    void* data = p.empty() ? nullptr : load_font_file(p, &size);
    if (!data) return false;
    for (float base : kUiFontPixels) {
      config.FontDataOwnedByAtlas = into.empty();
      const float px = std::max(6.0f, std::round(base * scale));
      ImFont* f = atlas.AddFontFromMemoryTTF(data, size, px, &config, kGlyphRanges);
      if (!f) {
        if (into.empty()) IM_FREE(data);
        into.clear();
        return false;
      }
      into.push_back(f);
    }
    return true;
  };
  if (!std::ifstream(path, std::ios::binary).good()) {
    if (error) *error = fmt::format("cannot read the UI font '{}'", path);
    return fonts;
  }
  if (!add(path, fonts.regular)) {
    if (error) *error = fmt::format("'{}' is not a font ImGui can load", path);
    return fonts;
  }
  add(bold_path, fonts.bold);
  return fonts;
}

TextStyle TextStyle::of(const Text& text) {
  return {text.font_size, text.alignment, text.horizontal_overflow, text.vertical_overflow, text.line_spacing,
          text.bold};
}

bool sprite_is_round(std::string_view sprite) {
  std::string lower(sprite);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("circle") != std::string::npos || lower.find("knob") != std::string::npos ||
         lower.find("dot") != std::string::npos;
}

TextLayout UiPainter::layout(const TextStyle& style, std::string_view content, const Vec2& top_left,
                             const Vec2& size_px, float pixels_per_unit) const {
  TextLayout out;
  out.pixels = static_cast<float>(style.font_size) * pixels_per_unit;
  if (out.pixels < 1) return out;
  out.font = fonts_.pick(out.pixels, style.bold, &out.faked_bold);
  if (!out.font) return out;
  const ImFont* font = out.font;
  out.line_height = out.pixels * std::max(style.line_spacing, 0.1f);
  const float scale = out.pixels / font->FontSize;
  const bool wrap = style.horizontal_overflow == TextOverflow::wrap && size_px.x > 0;

  auto trimmed = [](const char* b, const char* e) {
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r')) --e;
    return e;
  };
  std::vector<std::string_view> lines;
  const char* p = content.data();
  const char* end = p + content.size();
  while (true) {
    const char* nl = std::find(p, end, '\n');
    if (!wrap) {
      lines.emplace_back(p, static_cast<std::size_t>(trimmed(p, nl) - p));
    } else {
      const char* b = p;
      do {
        const char* cut = font->CalcWordWrapPositionA(scale, b, nl, size_px.x);
        if (cut <= b) {  // not even one character fits: take one anyway
          cut = b + 1;
          while (cut < nl && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
        }
        lines.emplace_back(b, static_cast<std::size_t>(trimmed(b, cut) - b));
        b = cut;
        while (b < nl && (*b == ' ' || *b == '\t')) ++b;
      } while (b < nl);
    }
    if (nl == end) break;
    p = nl + 1;
  }
  if (style.vertical_overflow == TextVerticalOverflow::truncate) {
    // as many lines as fit, but a box too low for one still shows its first line
    const auto fit = static_cast<std::size_t>(std::max(1.0f, std::floor((size_px.y + 0.5f) / out.line_height)));
    if (lines.size() > fit) lines.resize(fit);
  }

  const float block = out.line_height * static_cast<float>(lines.size() - 1) + out.pixels;
  const int row = static_cast<int>(style.alignment) / 3;  // upper, middle, lower
  const int column = static_cast<int>(style.alignment) % 3;  // left, centre, right
  float y = top_left.y;
  if (row == 1) y += (size_px.y - block) * 0.5f;
  if (row == 2) y += size_px.y - block;
  for (std::string_view line : lines) {
    const float w = line.empty() ? 0.0f : font->CalcTextSizeA(out.pixels, FLT_MAX, 0, line.data(), line.data() + line.size()).x;
    float x = top_left.x;
    if (column == 1) x += (size_px.x - w) * 0.5f;
    if (column == 2) x += size_px.x - w;
    out.lines.push_back({line, {x, y}, w});
    y += out.line_height;
  }
  return out;
}

float ui_text_scale(const Engine& engine, const Vec2& display) {
  const Vec2 screen = screen_size(engine);
  const float to_display = screen.y > 0 ? display.y / screen.y : 1.0f;
  float scale = 0;
  for (const Canvas* c : engine.find_objects_of_type<Canvas>()) {
    if (c->mode == CanvasMode::world || !c->is_active_and_enabled()) continue;
    scale = std::max(scale, c->scale_for(screen) * to_display);
  }
  return scale > 0 ? scale : 1.0f;
}

// Errs towards false: only a whole, practically opaque image on a canvas that is not in the world
// counts, and several images that cover the display together do not.
bool UiPainter::covers_display(const Engine& engine, const Vec2& display) const {
  // The centres of the four corner pixels, so an edge exactly on the display's border is not lost
  // to rounding: 0.5 and 799.5 for a width of 800.
  const Vec2 corners[] = {{0.5f, 0.5f}, {display.x - 0.5f, 0.5f}, {0.5f, display.y - 0.5f}, {display.x - 0.5f, display.y - 0.5f}};
  for (const UiElement& e : ui_draw_order(engine)) {
    const Image* image = live<Image>(*e.object);
    if (!image || image->fill_method != FillMethod::none || image->color.a < 0.999f) continue;
    if (!e.frame.canvas || e.frame.canvas->mode == CanvasMode::world) continue;
    const auto a = element_affine(engine, e, display);
    // An empty pointer leaves hovering and pressing out of the answer; a faded, unusable control
    // can still show what is behind it.
    if (!a || look_of(*e.object, {}).alpha < 0.999f) continue;
    const Shape shape = shape_of(image, *a, e.frame.min, e.frame.max, display);
    Polygon px;
    for (const Vec2& p : shape.outline) px.push_back((*a)(p));
    // The outline is convex, so holding all four corners means that it holds the whole rectangle
    // between them, even when rotated.
    if (std::all_of(std::begin(corners), std::end(corners), [&](const Vec2& c) { return convex_contains(px, c); }))
      return true;
  }
  return false;
}

void UiPainter::paint(const Engine& engine, ImDrawList& list, const Vec2& display, double real_time) const {
  const Pointer pointer = pointer_state(engine);
  const bool caret_on = std::fmod(real_time, 1.06) < 0.53;

  for (const UiElement& e : ui_draw_order(engine)) {
    const auto affine = element_affine(engine, e, display);
    if (!affine) continue;
    const Affine2& a = *affine;
    const Object& o = *e.object;
    const Vec2 min = e.frame.min;
    const Vec2 max = e.frame.max;
    const Look look = look_of(o, pointer);
    const Image* image = live<Image>(o);
    const Shape shape = shape_of(image, a, min, max, display);

    if (image) paint_image(list, a, *image, shape, min, max, look);

    if (const RawImage* raw = live<RawImage>(o)) {
      const Color c = look.apply(raw->color);
      const ImTextureID id = raw->texture && texture_for ? texture_for(*raw->texture) : nullptr;
      if (id) {
        // GL textures start at the bottom row; ImGui's uv (0, 0) is the top-left
        const Vec4 r = raw->uv_rect;
        list.AddImageQuad(id, im(a({min.x, max.y})), im(a({max.x, max.y})), im(a({max.x, min.y})), im(a({min.x, min.y})),
                          {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}, {r.x + r.z, r.y}, {r.x, r.y}, to_u32(c));
      } else {
        fill(list, a, shape.outline, look.apply({0.08f, 0.09f, 0.11f, 0.85f * raw->color.a}));
        outline(list, a, shape.outline, c, 2);
        const std::string name = raw->texture ? raw->texture->name : "no texture";
        const Upright u = upright_box(a, min, max);
        const int from = list.VtxBuffer.Size;
        TextStyle style;
        style.font_size = 18;
        style.alignment = TextAnchor::middle_center;
        draw_lines(list, layout(style, name, u.top_left, u.size, std::max(display.y / 720.0f, 0.25f)), c, std::nullopt, 1);
        rotate_vertices(list, from, u);
      }
    }

    if (const Slider* s = live<Slider>(o)) paint_slider(list, a, *s, min, max, look);
    if (const Scrollbar* s = live<Scrollbar>(o)) paint_scrollbar(list, a, *s, min, max, look, display);

    if (const InputField* field = live<InputField>(o)) {
      const Text* shown = field->text_component.get();
      const bool own_text = !shown;
      // The field's own text when no Text component shows it; the placeholder when it is empty.
      Affine2 ta = a;
      Vec2 tmin = min, tmax = max;
      TextStyle style;
      Color text_color = look.apply({0.1f, 0.1f, 0.12f, 1});
      if (shown) {
        const UiFrame f = ui_frame(shown->object());
        UiElement te{&shown->object(), nullptr, f};
        if (const auto ta2 = element_affine(engine, te, display)) ta = *ta2;
        tmin = f.min;
        tmax = f.max;
        style = TextStyle::of(*shown);
        text_color = look.apply(shown->color);
      } else {
        style.font_size = std::max(1, static_cast<int>((max.y - min.y) * 0.5f));
        style.alignment = TextAnchor::middle_left;
        style.horizontal_overflow = TextOverflow::overflow;
        const float pad = (max.y - min.y) * 0.2f;
        tmin.x += pad;
        tmax.x -= pad;
      }
      const Upright u = upright_box(ta, tmin, tmax);
      const float ppu = ta.scale().y;
      const std::string& content = shown ? shown->text : field->text();
      const int from = list.VtxBuffer.Size;
      if (content.empty() && !field->placeholder.empty() && !field->focused()) {
        Color pc = text_color;
        pc.a *= 0.45f;
        draw_lines(list, layout(style, field->placeholder, u.top_left, u.size, ppu), pc, std::nullopt, ppu);
      } else if (own_text) {
        draw_lines(list, layout(style, content, u.top_left, u.size, ppu), text_color, std::nullopt, ppu);
      }
      if (field->focused() && caret_on) {
        const TextLayout t = layout(style, content, u.top_left, u.size, ppu);
        if (t.font && !t.lines.empty()) {
          const TextLine& last = t.lines.back();
          const Vec2 top = last.position + Vec2{last.width + 1, 0};
          list.AddRectFilled(im(top), im(top + Vec2{std::max(1.5f, t.pixels * 0.07f), t.pixels}), to_u32(text_color));
        }
      }
      rotate_vertices(list, from, u);
    }

    if (const ShineEffect* shine = o.get_component<ShineEffect>(); shine && shine->is_on())
      paint_shine(list, a, *shine, shape, min, max, real_time);

    if (const Text* text = live<Text>(o)) {
      const Color c = look.apply(text->color);
      if (c.a > 0 && !text->text.empty()) {
        const Upright u = upright_box(a, min, max);
        const float ppu = a.scale().y;
        const int from = list.VtxBuffer.Size;
        if (u.rotated) list.PushClipRect({-1e5f, -1e5f}, {1e5f, 1e5f}, false);  // culled only after turning
        draw_lines(list, layout(TextStyle::of(*text), text->text, u.top_left, u.size, ppu), c, text->outline, ppu);
        if (u.rotated) list.PopClipRect();
        rotate_vertices(list, from, u);
      }
    }
  }
}

}  // namespace platform::desktop
