// `minigolf screens --size WxH [--dpi N]`: walks the screens and panels headless at a screen size,
// as the demo walks the menus, with every ad filling, and lists on each the controls and texts a
// player sees with their rectangles; then names what a phone player would trip on: a control under
// a banner or outside the safe area, a control too small for a thumb, text too small to read, two
// controls on top of each other, text that does not fit its box, runs off the screen, lies over a
// control or another text, or reads poorly over the 3D view. Exit 1 on any.
#include "app/commands.h"
#include "platform/desktop/ads/ad_layout.h"
#include "platform/desktop/window/gl_window.h"
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/paint_common.h"
#include "platform/desktop/ui_paint/text_layout.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/render/screen.h"
#include "platform/services/ad_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "scenes/gameplay_scene.h"
#include "scenes/main_menu_scene.h"
#include "harness/menu_walk.h"
#include "harness/session.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

namespace {

using platform::PixelRect;
using platform::Vec2;
namespace sc = harness;

constexpr float kMinControlDp = 48;
constexpr float kMinTextSp = 12;
// Text over the 3D view reads against whatever the view shows there, from black to white.
constexpr float kMinContrast = 4.5f;
// A panel at least this opaque hides what lies wholly under it.
constexpr float kOpaque = 0.85f;
// Rounding of the layout: a pixel either way is not a fault.
constexpr float kSlack = 1;

struct Item {
  std::string path;  // names from the canvas down
  PixelRect rect;    // screen pixels, origin top-left, y down
  std::optional<PixelRect> ink;  // a text's letters as laid out; none when turned or run on from a point
  const platform::UiElement* element = nullptr;
  const platform::Text* text = nullptr;  // a text; else a control
  float pixels_per_unit = 1;
  std::size_t index = 0;  // in the draw order
};

std::string path_of(const platform::Object& o) {
  std::string p = o.name();
  for (const platform::Object* up = o.parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

PixelRect pixel_rect(const platform::UiFrame& f, float screen_height) {
  Vec2 lo{1e9f}, hi{-1e9f};
  for (const Vec2& c : f.corners()) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {{lo.x, screen_height - hi.y}, {hi.x, screen_height - lo.y}};
}

bool is_ancestor(const platform::Object& a, const platform::Object& b) {
  for (const platform::Object* p = b.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

std::string show(const PixelRect& r) {
  return fmt::format("[{:.0f},{:.0f} {:.0f}x{:.0f}]", r.min.x, r.min.y, r.size().x, r.size().y);
}

PixelRect grow(PixelRect r, float by) { return {r.min - Vec2(by), r.max + Vec2(by)}; }
PixelRect inset(PixelRect r, float by) { return {r.min + Vec2(by), r.max - Vec2(by)}; }

// An image at least this opaque hides what lies under it enough to matter.
constexpr float kHidingAlpha = 0.3f;

class Checker {
 public:
  Checker(Vec2 size, float pixels_per_dp) : size_(size), per_dp_(pixels_per_dp) {
    ImFontAtlas& atlas = atlas_;
    std::string error;
    const std::string font = platform::desktop::kUiFontPath;
    // Loaded at the canvas scale, as the window loads them, so sizes pick the same faces.
    fonts_ = platform::desktop::add_ui_fonts(atlas, font, platform::desktop::bold_font_beside(font), &error,
                                             std::min(size.x, size.y) / 720);
    if (fonts_.regular.empty()) throw std::runtime_error(fmt::format("cannot load the UI's font: {}", error));
    atlas.Build();
  }

  // Lists what the engine shows now under `stop`; the number of faults found.
  int inspect(const platform::Engine& engine, const std::string& stop) {
    const auto elements = platform::ui_draw_order(engine);
    const std::vector<platform::BannerSlot> slots = platform::shown_banners(engine);
    const std::vector<PixelRect> banners = platform::banner_rects(slots, size_);
    const PixelRect safe = platform::safe_area(engine);
    fmt::print("== {}\n", stop);
    fmt::print("   safe area {}\n", show(safe));
    for (std::size_t i = 0; i < slots.size(); ++i)
      fmt::print("   banner {} {}\n", platform::desktop::banner_label(slots[i].size), show(banners[i]));

    std::vector<Item> items;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const platform::UiElement& el = elements[i];
      if (!el.frame.canvas || el.frame.canvas->mode == platform::CanvasMode::world) continue;
      const PixelRect r = pixel_rect(el.frame, size_.y);
      if (r.area() < 1) continue;
      const auto* text = el.object->get_component<platform::Text>();
      const auto* control = el.object->get_component<platform::Selectable>();
      const bool is_text = text && text->enabled() && !text->text.empty() && text->color.a > 0.05f;
      const bool is_control = control && control->usable();
      if (!is_text && !is_control) continue;
      // What lies under a popup's dimming is not what the player is asked about.
      if (covered(elements, i, r, true)) continue;
      const float ppu = std::sqrt(std::abs(glm::determinant(glm::mat2(el.frame.to_screen))));
      if (is_control) items.push_back({path_of(*el.object), r, std::nullopt, &el, nullptr, ppu, i});
      if (is_text) items.push_back({path_of(*el.object), r, std::nullopt, &el, text, ppu, i});
    }

    int faults = 0;
    auto fault = [&](const std::string& what) {
      fmt::print("   FAULT {}\n", what);
      ++faults;
    };
    for (const Item& it : items) {
      if (it.text) {
        const float sp = static_cast<float>(it.text->font_size) * it.pixels_per_unit / per_dp_;
        fmt::print("   text \"{}\" {} {:.1f} sp  {}\n", one_line(it.text->text), show(it.rect), sp, it.path);
        if (sp < kMinTextSp - 0.05f) fault(fmt::format("text \"{}\" is {:.1f} sp, under {} sp: {}", one_line(it.text->text), sp, kMinTextSp, it.path));
        if (const std::string cut = cut_off(it); !cut.empty()) fault(fmt::format("text \"{}\" {}: {}", one_line(it.text->text), cut, it.path));
        for (const PixelRect& b : banners)
          if (inset(it.rect, kSlack).overlaps(b)) fault(fmt::format("text \"{}\" lies under a banner {}: {}", one_line(it.text->text), show(b), it.path));
        continue;
      }
      const Vec2 dp = it.rect.size() / per_dp_;
      fmt::print("   control {} {:.0f}x{:.0f} dp  {}\n", show(it.rect), dp.x, dp.y, it.path);
      if (std::min(dp.x, dp.y) < kMinControlDp - 0.05f)
        fault(fmt::format("control {:.0f}x{:.0f} dp is under {} dp: {}", dp.x, dp.y, kMinControlDp, it.path));
      for (const PixelRect& b : banners)
        if (inset(it.rect, kSlack).overlaps(b)) fault(fmt::format("control lies under a banner {}: {}", show(b), it.path));
      if (!grow(safe, kSlack).contains(it.rect)) fault(fmt::format("control {} is outside the safe area {}: {}", show(it.rect), show(safe), it.path));
    }
    for (Item& it : items) {
      if (!it.text) continue;
      it.ink = ink(it);
      if (it.ink && !grow(PixelRect{{0, 0}, size_}, kSlack).contains(*it.ink))
        fault(fmt::format("text \"{}\" {} runs off the screen: {}", one_line(it.text->text), show(*it.ink), it.path));
      if (const auto c = contrast_over_view(elements, it); c && *c < kMinContrast)
        fault(fmt::format("text \"{}\" over the 3D view has a contrast of {:.2f}:1 at worst, under {}:1: {}",
                          one_line(it.text->text), *c, kMinContrast, it.path));
      if (const auto by = hidden_in_part(elements, it))
        fault(fmt::format("text \"{}\" is partly under {}: {}", one_line(it.text->text), *by, it.path));
    }
    for (std::size_t a = 0; a < items.size(); ++a)
      for (std::size_t b = a + 1; b < items.size(); ++b) {
        const Item &x = items[a], &y = items[b];
        if (is_ancestor(*x.element->object, *y.element->object) || is_ancestor(*y.element->object, *x.element->object)) continue;
        // A text over a control, or over another text, by its letters rather than its box.
        if ((x.text && !x.ink) || (y.text && !y.ink)) continue;
        const PixelRect rx = x.text ? *x.ink : x.rect, ry = y.text ? *y.ink : y.rect;
        if (!inset(rx, kSlack).overlaps(inset(ry, kSlack))) continue;
        if (!x.text && !y.text) fault(fmt::format("controls overlap: {} and {}", x.path, y.path));
        else if (x.text && y.text) fault(fmt::format("texts overlap: {} and {}", x.path, y.path));
        else fault(fmt::format("text over a control: {} and {}", x.path, y.path));
      }
    return faults;
  }

 private:
  static std::string one_line(const std::string& s) {
    std::string o = s;
    std::replace(o.begin(), o.end(), '\n', ' ');
    return o;
  }

  // A visible image drawn after the text (not one of its own parents) over some of its letters:
  // the letters under it are hidden or dimmed (a balance box over a name). Its path, if any.
  std::optional<std::string> hidden_in_part(const std::vector<platform::UiElement>& elements, const Item& it) const {
    if (!it.ink) return std::nullopt;
    for (std::size_t j = it.index + 1; j < elements.size(); ++j) {
      const auto* img = elements[j].object->get_component<platform::Image>();
      if (!img || !img->enabled() || img->color.a < kHidingAlpha || !elements[j].frame.canvas) continue;
      if (elements[j].frame.canvas->mode == platform::CanvasMode::world) continue;
      // Its box is its shape only when it is an upright, whole rectangle: a turned, round or partly
      // filled image covers less than its box.
      const glm::mat3& m = elements[j].frame.to_screen;
      if (m[0][1] != 0 || m[1][0] != 0 || img->fill_method != platform::FillMethod::none ||
          platform::desktop::ui_paint::sprite_is_round(img->sprite))
        continue;
      if (is_ancestor(*elements[j].object, *it.element->object)) continue;
      if (!inset(*it.ink, kSlack).overlaps(pixel_rect(elements[j].frame, size_.y))) continue;
      return path_of(*elements[j].object);
    }
    return std::nullopt;
  }

  // Whether a nearly opaque image drawn later lies over all of it; for a control, also one that
  // takes the presses (a dimming panel under a popup).
  bool covered(const std::vector<platform::UiElement>& elements, std::size_t i, PixelRect r, bool control) const {
    // Only what is on the screen can be hidden.
    r = {glm::max(r.min, Vec2(0)), glm::min(r.max, size_)};
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const auto* img = elements[j].object->get_component<platform::Image>();
      if (!img || !img->enabled() || !elements[j].frame.canvas) continue;
      if (img->color.a < kOpaque && !(control && img->raycast_target)) continue;
      if (elements[j].frame.canvas->mode == platform::CanvasMode::world) continue;
      if (is_ancestor(*elements[j].object, *elements[i].object)) continue;
      if (grow(pixel_rect(elements[j].frame, size_.y), kSlack).contains(r)) return true;
    }
    return false;
  }

  static float luminance(const platform::Color& c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  }
  static platform::Color over(const platform::Color& top, const platform::Color& under) {
    return {glm::mix(glm::vec3(under), glm::vec3(top), top.a), 1};
  }

  // For a text with no opaque image under it: its contrast against what lies under it (the
  // images under its letters over the view), the worse of a black and a white view; none for a
  // text on an opaque image.
  std::optional<float> contrast_over_view(const std::vector<platform::UiElement>& elements, const Item& it) const {
    const PixelRect letters = it.ink.value_or(it.rect);
    platform::Color on_black{0, 0, 0, 1}, on_white{1, 1, 1, 1};
    for (std::size_t j = 0; j < it.index; ++j) {
      const auto* img = elements[j].object->get_component<platform::Image>();
      if (!img || !img->enabled() || !elements[j].frame.canvas || elements[j].frame.canvas->mode == platform::CanvasMode::world)
        continue;
      if (!grow(pixel_rect(elements[j].frame, size_.y), kSlack).contains(letters)) continue;
      if (img->color.a >= 0.999f) return std::nullopt;
      on_black = over(img->color, on_black);
      on_white = over(img->color, on_white);
    }
    float worst = 1e9f;
    for (const platform::Color& bg : {on_black, on_white}) {
      const float a = luminance(over(it.text->color, bg)), b = luminance(bg);
      worst = std::min(worst, (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f));
    }
    return worst;
  }

  // Where the letters stand, for a text laid out square to the screen.
  std::optional<PixelRect> ink(const Item& it) const {
    const platform::UiFrame& f = it.element->frame;
    const glm::mat3& m = f.to_screen;
    if (std::abs(m[0][1]) > 1e-3f || std::abs(m[1][0]) > 1e-3f) return std::nullopt;
    platform::desktop::TextStyle style = platform::desktop::TextStyle::of(*it.text);
    const Vec2 box = f.size() * it.pixels_per_unit;
    if (style.horizontal_overflow != platform::TextOverflow::wrap && std::min(box.x, box.y) < 2 * it.pixels_per_unit)
      return std::nullopt;
    const auto layout = platform::desktop::layout_text(fonts_, style, it.text->text, it.rect.min, box, it.pixels_per_unit);
    if (!layout.font || layout.lines.empty()) return std::nullopt;
    PixelRect r{Vec2(1e9f), Vec2(-1e9f)};
    for (const auto& line : layout.lines) {
      if (line.width <= 0) continue;
      r.min = glm::min(r.min, line.position);
      r.max = glm::max(r.max, line.position + Vec2(line.width, layout.pixels));
    }
    if (r.max.x < r.min.x) return std::nullopt;
    return r;
  }

  // Empty when the text fits its box, else how it does not.
  std::string cut_off(const Item& it) const {
    platform::desktop::TextStyle style = platform::desktop::TextStyle::of(*it.text);
    const bool wraps = style.horizontal_overflow == platform::TextOverflow::wrap;
    style.vertical_overflow = platform::TextVerticalOverflow::overflow;
    const platform::UiFrame& f = it.element->frame;
    const Vec2 box = f.size() * it.pixels_per_unit;
    const auto layout = platform::desktop::layout_text(fonts_, style, it.text->text, {0, 0}, box, it.pixels_per_unit);
    if (!layout.font) return {};
    float widest = 0;
    for (const auto& line : layout.lines) widest = std::max(widest, line.width);
    const float tall = layout.line_height * static_cast<float>(layout.lines.size() - 1) + layout.pixels;
    // A box of a point only anchors a text that is meant to run on from it (a wheel's prizes).
    const bool anchor_only = !wraps && std::min(box.x, box.y) < 2 * it.pixels_per_unit;
    if (anchor_only) return {};
    if (widest > box.x + kSlack) return fmt::format("runs {:.0f} px past its box's width of {:.0f}", widest - box.x, box.x);
    if (tall > box.y * 1.15f + kSlack)
      return fmt::format("{} stands {:.0f} px taller than its box of {:.0f}", wraps ? "wrapped" : "set", tall - box.y, box.y);
    return {};
  }

  Vec2 size_;
  float per_dp_;
  ImFontAtlas atlas_;
  platform::desktop::UiFonts fonts_;
};

struct Walk {
  sc::Session& s;
  Checker& check;
  int faults = 0;
  int stops = 0;
  std::vector<std::string> failures;

  // Lets the screen settle (panels grow in, the big banner comes about a second after a panel
  // opens), waits out a full-screen ad, then lists it.
  void stop(const std::string& name, double settle = 1.5) {
    (void)s.wait(settle);
    // The banners asked for have come (the layout keeps their room either way, the window draws
    // only those that came).
    (void)s.wait_until([&] { return platform::shown_banners(s.engine(), false).size() == platform::shown_banners(s.engine()).size(); },
                       5, "the banners to load");
    (void)s.wait_until([&] { return !ad_up(); }, 30, "the full-screen ad to close");
    ++stops;
    faults += check.inspect(s.engine(), name);
  }
  bool ad_up() const {
    const auto* screen = s.engine().system<platform::AdScreen>();
    return screen && screen->showing().has_value();
  }
  bool step(sc::Step st) {
    if (!st) failures.push_back(st.error);
    return st.ok();
  }
  // A panel shown for a look and hidden again: for those a walk does not meet on its way.
  void look_at(const std::string& object, const std::string& name) {
    platform::Object* o = s.engine().find(object, true);
    if (!o) {
      failures.push_back(fmt::format("no object \"{}\" for the {}", object, name));
      return;
    }
    const bool was = o->active_self();
    o->set_active(true);
    stop(name, 0.6);
    o->set_active(was);
    s.settle();
  }
};

int run_screens(const Options& options, int width, int height, float dpi) {
  platform::log::set_console_enabled(false);
  const Vec2 size{static_cast<float>(width), static_cast<float>(height)};
  const float per_dp = dpi > 0 ? dpi / 160 : platform::ad_units_to_pixels(size);
  sc::SessionOptions so;
  so.data_dir = options.data_dir;
  so.services_file = options.services_file;
  try {
    Checker check(size, per_dp);
    sc::Session s(so);
    auto* screen = s.engine().system<platform::Screen>();
    if (!screen) throw std::runtime_error("the session has no screen");
    screen->set_size(width, height);
    s.set_ad_fill(true);
    fmt::print("screens at {}x{}, {:.2f} pixels per dp{}\n", width, height, per_dp, dpi > 0 ? "" : " (a phone's density)");
    Walk w{s, check, 0, 0, {}};

    if (w.step(s.launch()) &&
        w.step(s.wait_until([&] { return s.can_tap("Splash.Accept_btn_click()"); }, 30, "the privacy notice"))) {
      w.stop("privacy notice", 0.5);
      (void)w.step(s.tap("Splash.Accept_btn_click()"));
    }
    if (w.step(s.wait_until_scene(game::kMainMenuSceneName, 30))) {
      // The panels a first visit opens over the menu, each looked at before it is closed.
      const std::pair<const char*, const char*> panels[] = {
          {"Avatar.ContinueAvatar", "profile"},
          {"DailyRewardNew.onCalim", "daily reward"},
          {"spintimer.CloseSpinner()", "spin wheel"},
      };
      for (int round = 0; round < 8; ++round) {
        (void)s.wait(1);
        bool any = false;
        for (const auto& [binding, name] : panels) {
          if (!s.can_tap(binding)) continue;
          any = true;
          w.stop(name);
          (void)w.step(s.tap(binding));
          // The claim's own OK follows the daily reward.
          if (std::string(binding) == "DailyRewardNew.onCalim") {
            (void)s.wait(1);
            for (const char* ok : {"DailyRewardNew.CloseReward", "Mainmenu.CloseDailyreward"})
              if (s.can_tap(ok)) {
                w.stop("daily reward claimed");
                (void)w.step(s.tap(ok));
              }
          }
        }
        if (!any && s.can_tap("MenuManager.PlayBtnClick()")) break;
      }
      w.stop("main menu");
      if (w.step(sc::tap_when_shown(s, "MenuManager.settingBtnClick()", 10))) {
        w.stop("settings");
        (void)w.step(sc::tap_when_shown(s, "MenuManager.saveBtn()", 10));
      }
      if (w.step(sc::tap_when_shown(s, "MenuManager.exitBtnClick()", 10))) {
        w.stop("leave the game?");
        (void)w.step(sc::tap_when_shown(s, "MenuManager.NoExitBtn()", 10));
      }
      if (w.step(sc::tap_when_shown(s, "MenuManager.PlayBtnClick()", 10))) {
        (void)s.wait(0.5);
        w.stop("loading after Play", 0);
        if (w.step(s.wait_until([&] { return s.can_tap("BallSelection.SelectedBall(0)"); }, 15, "the ball shop"))) {
          w.stop("ball shop");
          (void)w.step(sc::tap_when_shown(s, "BallSelection.SelectedBall(1)", 10));
          w.stop("ball shop, a ball for sale");
          w.look_at("buypanel", "ball shop, the coins offer");
          // A second visit, where the banners of the first may still be about.
          if (w.step(sc::tap_when_shown(s, "MenuManager.BallSelectionback()", 10)) &&
              w.step(sc::tap_when_shown(s, "MenuManager.PlayBtnClick()", 10)) &&
              w.step(s.wait_until([&] { return s.can_tap("BallSelection.SelectedBall(0)"); }, 15, "the ball shop again")))
            w.stop("ball shop, second visit");
          (void)w.step(sc::tap_when_shown(s, "BallSelection.SelectedBall(0)", 10));
          (void)w.step(sc::tap_when_shown(s, "BallSelection.SelectCar()", 10));
          if (w.step(s.wait_until([&] { return s.can_tap("ModeSelection.ModeSeleect(0)"); }, 15, "the modes"))) {
            w.stop("mode");
            (void)w.step(s.tap("ModeSelection.ModeSeleect(0)"));
            w.stop("loading after the mode", 1);
            if (w.step(s.wait_until([&] { return s.can_tap("GroundSelection.GroundSeleect(0)"); }, 15, "the grounds"))) {
              w.stop("ground");
              (void)w.step(s.tap("GroundSelection.GroundSeleect(0)"));
            }
          }
        }
      }
    }
    if (w.step(s.wait_until_scene(game::kGameplaySceneName, 20)) &&
        w.step(s.wait_until([&] { return s.can_tap("UIManager.levels(0)"); }, 15, "the level list"))) {
      w.stop("level list");
      w.look_at("AlertPanel", "unlock offer");
      (void)w.step(s.tap("UIManager.levels(0)"));
      (void)s.wait(1);
      w.stop("loading a level", 0);
      (void)s.wait(4);
      w.stop("level 1 with its tutorial");
      if (s.can_tap("tutorial.skip")) (void)w.step(s.tap("tutorial.skip"));
      (void)s.wait(1);
      w.stop("level 1");
      if (w.step(sc::tap_when_shown(s, "UIManager.pasuebtn", 10))) {
        w.stop("pause");
        (void)w.step(sc::tap_when_shown(s, "UIManager.resumebtn", 10));
      }
      w.look_at("gamefailscreen", "level failed");
      w.look_at("gamecompletescreen", "level complete");
      w.look_at("completetoturiol", "tutorial complete");
      w.look_at("SpinPanel", "spin wheel in play");
    }
    for (const std::string& f : w.failures) fmt::print("   FAULT the walk: {}\n", f);
    const int faults = w.faults + static_cast<int>(w.failures.size());
    fmt::print("screens: {} screens at {}x{}, {} faults\n", w.stops, width, height, faults);
    return faults == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    fmt::print("screens: {}\n", e.what());
    return 2;
  }
}

}  // namespace

void add_screens_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("screens",
                                 "Walk every screen headless at a screen size and report controls under ads or "
                                 "too small, small or cut-off text and overlapping controls (exit 1 on any)");
  struct Args {
    std::string size = "1280x720";
    float dpi = 0;
  };
  auto args = std::make_shared<Args>();
  namespace desk = platform::desktop;
  cmd->add_option("--size", args->size,
                  fmt::format("The screen WIDTHxHEIGHT in pixels (default 1280x720; each side {} to {})",
                              desk::kMinWindowSide, desk::kMaxWindowSide))
      ->check([](const std::string& text) {
        return desk::parse_window_size(text) ? std::string()
                                             : fmt::format("screen size \"{}\" is not WIDTHxHEIGHT with each side "
                                                           "{} to {}", text, desk::kMinWindowSide, desk::kMaxWindowSide);
      });
  cmd->add_option("--dpi", args->dpi, "The display's dots per inch (default: a phone's, 2.7 pixels per dp on 1080x2340)")
      ->check(CLI::Range(60.0f, 1000.0f));
  cmd->callback([&options, args] {
    const auto size = desk::parse_window_size(args->size);
    options.exit_code = run_screens(options, size->first, size->second, args->dpi);
  });
}

}  // namespace app
