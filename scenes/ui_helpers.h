#pragma once
// Small builders for screen UI: canvases, panels, images, texts, buttons and fill bars.
#include "platform/engine/engine.h"
#include "platform/math/math.h"
#include "platform/render/color.h"
#include "platform/ui/text.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace game {
class LoadingProgress;
}

namespace game::ui {

// Where an element sits in its parent (see platform::RectTransform).
struct Rect {
  platform::Vec2 anchor_min{0.5f, 0.5f};
  platform::Vec2 anchor_max{0.5f, 0.5f};
  platform::Vec2 position{0, 0};
  platform::Vec2 size{100, 100};
  platform::Vec2 pivot{0.5f, 0.5f};

  // The whole parent.
  static Rect fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}}; }
  // A fixed size at an anchor point of the parent ((0, 0) bottom-left to (1, 1) top-right).
  static Rect at(platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size) {
    return {anchor, anchor, position, size, {0.5f, 0.5f}};
  }
};

inline constexpr platform::Vec2 kReferenceResolution{1280, 720};
// On a phone's density (a shorter side of about 400 dp over 720 units) a thumb needs 48 dp and
// body text 12 sp: the smallest control and text the builders below make.
inline constexpr float kMinTouchUnits = 88;
inline constexpr int kMinTextUnits = 22;
// The screen's shape, for builders that arrange a screen one way or the other.
bool portrait(const platform::Engine& engine);

// A screen-overlay canvas that scales with the screen's shorter side from kReferenceResolution's,
// so a unit is the same share of a phone's width held upright as of its height held across.
platform::Object& canvas(platform::Engine& engine, std::string name, int sort_order = 0);
// The children of `o` are laid out inside the screen's safe area (platform::SafeArea); `o` itself
// still covers its own rectangle.
platform::Object& safe_area(platform::Object& o);
// Where `o` stands while the screen is taller than wide.
platform::Object& portrait(platform::Object& o, const Rect& rect);
// An element with only a rectangle (a group).
platform::Object& group(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                        bool shown = true);
// A filled rectangle; a panel blocks the pointer from what lies under it.
platform::Image& image(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                       platform::Color color, bool shown = true);
platform::Image& panel(platform::Engine& engine, platform::Object& parent, std::string name,
                       platform::Color color = {0.05f, 0.08f, 0.12f, 0.85f}, bool shown = false);
platform::Text& text(platform::Engine& engine, platform::Object& parent, std::string name, std::string content,
                     const Rect& rect, int size = 28,
                     platform::TextAnchor alignment = platform::TextAnchor::middle_center);
// A button with a label; each binding is a `Component.operation(args)` text.
platform::Button& button(platform::Engine& engine, platform::Object& parent, std::string name, std::string label,
                         const Rect& rect, std::initializer_list<std::string_view> bindings,
                         platform::Color color = {0.16f, 0.55f, 0.32f, 1});
// A button showing a drawn icon instead of a label.
enum class Icon { pause, close };
platform::Button& icon_button(platform::Engine& engine, platform::Object& parent, std::string name, Icon icon,
                              const Rect& rect, std::initializer_list<std::string_view> bindings,
                              platform::Color color = {0.32f, 0.34f, 0.38f, 1});
// A dark plate behind HUD text over the 3D view, so light text reads on a pale sky.
platform::Image& text_plate(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect);
// A bar on a dark track that fills from the left; the returned image is the fill, at 0.
platform::Image& fill_bar(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                          platform::Color color);

// "Loading..." centred at `at` in `parent` over an empty bar; the bar.
platform::Image& loading_bar(platform::Engine& engine, platform::Object& parent, platform::Vec2 at = {0, 0});
// The same, with a LoadingProgress on `parent` that fills the bar over `seconds` (0: a wait of no
// known length).
LoadingProgress& loading_progress(platform::Engine& engine, platform::Object& parent, float seconds,
                                  platform::Vec2 at = {0, 0});

}  // namespace game::ui
