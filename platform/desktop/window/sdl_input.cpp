#include "platform/desktop/window/sdl_input.h"

#include "platform/desktop/ads/ad_layout.h"
#include "platform/desktop/ads/ad_painter.h"
#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/outside_events.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_input_system.h"
#include "platform/ui/ui_layout.h"

namespace platform::desktop {

namespace {

// A tap on the middle of the button would land on it, not on a panel drawn over it.
bool reachable(const Engine& engine, const Button& button) {
  const auto corners = ui_frame(button.object()).corners();
  const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  return ui_hit_selectable(engine, centre) == &button;
}

bool back_button_reachable(const Engine& engine, const Binding& binding) {
  for (const Button* b : engine.find_objects_of_type<Button>())
    if (b->usable() && b->on_click.has_binding(binding) && reachable(engine, *b)) return true;
  return false;
}

// The ad's turn: a press on the close control closes it; the pointer and keys go no further.
bool feed_ad_overlay(Engine& engine, const SDL_Event& event, int window_height, int window_width, int drawable_width,
                     int drawable_height) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      const Screen* screen = engine.system<Screen>();
      const float ww = static_cast<float>(window_width > 0 ? window_width : 0);
      const float wh = static_cast<float>(window_height);
      float dw = static_cast<float>(drawable_width > 0 ? drawable_width : window_width);
      if (dw <= 0 && screen) dw = static_cast<float>(screen->width());
      const float dh = static_cast<float>(drawable_height > 0 ? drawable_height : window_height);
      const float x = static_cast<float>(event.button.x) * (ww > 0 ? dw / ww : 1.0f);
      const float y = static_cast<float>(event.button.y) * (wh > 0 ? dh / wh : 1.0f);
      if (ad_overlay_layout({dw, dh}).close.contains({x, y})) {
        log::info("desktop: the player closed the advertisement");
        note_outside(engine, {platform::OutsideKind::ad_close, {}});
        AdScreen::of(engine).close();
      }
      return true;
    }
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
    case SDL_KEYUP: return true;
    default: return false;
  }
}

// A banner takes the presses that land on it: the game drawn under it never hears of them.
// The ad layout works in drawable pixels with the origin top-left.
bool on_banner(const Engine& engine, int x, int y, int window_height, int window_width, int drawable_width,
               int drawable_height) {
  const std::vector<BannerSlot> slots = shown_banners(engine);
  if (slots.empty()) return false;
  float dw = static_cast<float>(drawable_width > 0 ? drawable_width : window_width);
  if (dw <= 0)
    if (const Screen* screen = engine.system<Screen>()) dw = static_cast<float>(screen->width());
  const float dh = static_cast<float>(drawable_height > 0 ? drawable_height : window_height);
  const float ww = window_width > 0 ? static_cast<float>(window_width) : dw;
  const float wh = static_cast<float>(window_height);
  if (dw <= 0 || dh <= 0 || ww <= 0 || wh <= 0) return false;
  const Vec2 p{static_cast<float>(x) * dw / ww, static_cast<float>(y) * dh / wh};
  for (const PixelRect& r : banner_rects(slots, {dw, dh}))
    if (r.contains(p)) return true;
  return false;
}

}  // namespace

Vec2 window_to_screen(float x, float y, int window_width, int window_height, int drawable_width, int drawable_height) {
  const float ww = static_cast<float>(window_width);
  const float wh = static_cast<float>(window_height);
  const float dw = drawable_width > 0 ? static_cast<float>(drawable_width) : ww;
  const float dh = drawable_height > 0 ? static_cast<float>(drawable_height) : wh;
  const float sx = ww > 0 ? dw / ww : 1.0f;
  const float sy = wh > 0 ? dh / wh : 1.0f;
  return {x * sx, dh - y * sy};
}

bool press_back(Engine& engine) {
  for (std::string_view text : kBackBindings) {
    const auto binding = parse_binding(text);
    if (!binding || !back_button_reachable(engine, *binding)) continue;
    std::string error;
    if (press_button_by_binding(engine, text, &error)) {
      // Told as the button it pressed: a replay without a window has no keys.
      note_outside(engine, {platform::OutsideKind::back, {std::string(text)}});
      return true;
    }
    log::warning("back key: {}", error);
  }
  return false;
}

bool feed_event(Engine& engine, const SDL_Event& event, int window_height, int window_width, int drawable_width,
                int drawable_height) {
  if (ad_covers_app(engine) &&
      feed_ad_overlay(engine, event, window_height, window_width, drawable_width, drawable_height))
    return true;
  auto at = [&](int x, int y) {
    return window_to_screen(static_cast<float>(x), static_cast<float>(y), window_width, window_height, drawable_width,
                            drawable_height);
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      {
        if (on_banner(engine, event.button.x, event.button.y, window_height, window_width, drawable_width,
                      drawable_height)) {
          log::info("desktop: a press on a banner, kept from the game");
          return true;
        }
        const Vec2 p = at(event.button.x, event.button.y);
        Input::of(engine).press(p.x, p.y);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      {
        Input& in = Input::of(engine);
        const Vec2 p = at(event.button.x, event.button.y);
        if (in.fed_position() != p) in.move(p.x, p.y);
        in.release();
      }
      return true;
    case SDL_MOUSEMOTION: {
      const Vec2 p = at(event.motion.x, event.motion.y);
      Input::of(engine).move(p.x, p.y);
      return true;
    }
    case SDL_TEXTINPUT:
      note_outside(engine, {platform::OutsideKind::text, {std::string(event.text.text)}});
      UiInputSystem::of(engine).type(event.text.text);
      return true;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
          if (InputField* f = UiInputSystem::of(engine).pointer().focused()) {
            note_outside(engine, {platform::OutsideKind::erase, {}});
            f->erase_last();
            return true;
          }
          return false;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          if (event.key.repeat) return true;  // one press, however long it is held
          return press_back(engine);
        default:
          return false;
      }
    case SDL_WINDOWEVENT:
      // A press must not stay down when the window loses the pointer for good.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input& in = Input::of(engine);
        if (in.fed_pressed()) {
          in.release();
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

bool follow_app_state(Engine& engine, const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      note_outside(engine, {platform::OutsideKind::app_state, {std::string("background")}});
      AdNetwork::of(engine).set_app_state(AppState::background);
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      note_outside(engine, {platform::OutsideKind::app_state, {std::string("foreground")}});
      AdNetwork::of(engine).set_app_state(AppState::foreground);
      return true;
    default: return false;
  }
}

bool release_pointer_under_ad(Engine& engine) {
  if (!ad_covers_app(engine)) return false;
  Input& in = Input::of(engine);
  if (!in.fed_pressed()) return false;
  in.release();
  return true;
}

}  // namespace platform::desktop
