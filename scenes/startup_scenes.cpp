/*
 * Builds the three start-up screens, each on its own canvas with a full backdrop, the game's mark
 * and its title. The small helpers place these around the canvas centre, so the screens differ
 * mainly in offsets, colours and captions. Each builder ends by adding one script component
 * (LoadLevel, initoi or Splash) on an object outside the canvas, and that script carries the run
 * on. The splash alone has hidden layers, which it hands to its script as pointers.
 */
#include "scenes/startup_scenes.h"

#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/persistent_objects.h"
#include "scenes/service_objects.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/menus/LoadLevel.h"
#include "scripts/menus/Splash.h"
#include "scripts/menus/initoi.h"

#include <string>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using platform::Vec2;
using ui::Rect;

using palette::kWhite;

constexpr Color kNight{0.04f, 0.09f, 0.14f, 1};
constexpr Color kLawn{0.09f, 0.32f, 0.2f, 1};
constexpr Color kGreen{0.2f, 0.62f, 0.34f, 1};
constexpr Color kCup{0.03f, 0.05f, 0.04f, 1};
constexpr Color kFlag{0.9f, 0.22f, 0.2f, 1};
// The one colour here that is not fully opaque: a little of the backdrop shows through the card.
constexpr Color kCard{0.04f, 0.07f, 0.1f, 0.94f};
constexpr Color kMuted{0.78f, 0.84f, 0.8f, 1};

// Raycasts are off, so neither a backdrop nor a part of the mark can take a press meant for a
// button.
platform::Image& shape(Engine& e, Object& parent, std::string name, const Rect& rect, Color color,
                       std::string sprite = {}) {
  platform::Image& img = ui::image(e, parent, std::move(name), rect, color);
  img.sprite = std::move(sprite);
  img.raycast_target = false;
  return img;
}

platform::Text& words(Engine& e, Object& parent, std::string name, std::string content, const Rect& rect, int size,
                      Color color = kWhite, bool bold = false) {
  platform::Text& t = ui::text(e, parent, std::move(name), std::move(content), rect, size);
  t.color = color;
  t.bold = bold;
  return t;
}

// The game's mark: a green with its cup, the pin's flag, and a ball at the lip; `centre` is the
// middle of the green, `scale` 1 makes it 260 units wide.
void logo(Engine& e, Object& parent, Vec2 anchor, Vec2 centre, float scale) {
  Object& mark = ui::group(e, parent, "logo", Rect::at(anchor, centre, Vec2{260, 220} * scale));
  // Scales offsets and sizes together so the parts keep their places. At 0.7 the ball's offset
  // (-52, -36) becomes (-36.4, -25.2) and its size 40 becomes 28.
  const auto at = [&](Vec2 p, Vec2 size) { return Rect::at({0.5f, 0.5f}, p * scale, size * scale); };
  shape(e, mark, "green", at({0, -50}, {260, 90}), kGreen, "circle");
  shape(e, mark, "cup", at({30, -46}, {54, 22}), kCup, "circle");
  // The pin spans y from -45 to 105, so its foot stands in the cup at -46. The flag starts at x =
  // 68 - 36 = 32 and the pin ends at 33; that overlap of one unit keeps a gap from showing between
  // them.
  shape(e, mark, "pin", at({30, 30}, {6, 150}), kWhite);
  shape(e, mark, "flag", at({68, 80}, {72, 46}), kFlag);
  shape(e, mark, "ball", at({-52, -36}, {40, 40}), kWhite, "circle");
}

// `height` is the offset from the parent's centre, upwards when positive, and not the size of the
// letters.
void title(Engine& e, Object& parent, float height) {
  words(e, parent, "title", "MINI GOLF", Rect::at({0.5f, 0.5f}, {0, height}, {600, 100}), 76, kWhite, true);
}

}  // namespace

void build_first_scene(Engine& e) {
  // These come before the screen, and LoadLevel after it, so the script is added when the lasting
  // objects and the canvas already exist.
  build_persistent_objects(e);
  build_service_objects(e);
  Object& canvas = ui::canvas(e, "FirstCanvas");
  shape(e, canvas, "backdrop", Rect::fill(), kNight);
  logo(e, canvas, {0.5f, 0.5f}, {0, 90}, 1);
  title(e, canvas, -70);
  words(e, canvas, "tagline", "Pull back. Let go. Sink it.", Rect::at({0.5f, 0.5f}, {0, -140}, {600, 50}), 30,
        kMuted);
  e.create_object("LoadLevel").add_component<LoadLevel>();
}

void build_initilize_scene(Engine& e) {
  Object& canvas = ui::canvas(e, "InitilizeCanvas");
  shape(e, canvas, "backdrop", Rect::fill(), kLawn);
  logo(e, canvas, {0.5f, 0.5f}, {0, 90}, 1);
  title(e, canvas, -70);
  words(e, canvas, "caption", "Getting the greens ready...", Rect::at({0.5f, 0.5f}, {0, -150}, {600, 50}), 30,
        kMuted);
  e.create_object("initoi").add_component<initoi>();
}

void build_splash_scene(Engine& e) {
  Object& canvas = ui::canvas(e, "SplashCanvas");
  shape(e, canvas, "backdrop", Rect::fill(), kLawn);
  // Smaller and higher than on the other screens to make room for the card. The card's top edge is
  // at -120 + 165 = 45 and the title's rectangle begins at 110 - 50 = 60, which leaves 15 units
  // between them.
  logo(e, canvas, {0.5f, 0.5f}, {0, 232}, 0.7f);
  title(e, canvas, 110);

  // The privacy notice: a card in the lower middle, its button big enough for a thumb.
  Object& notice = ui::panel(e, canvas, "priacypanel", {0, 0, 0, 0}, false).object();
  Object& card = ui::image(e, notice, "card", Rect::at({0.5f, 0.5f}, {0, -120}, {600, 330}), kCard).object();
  words(e, card, "heading", "Your privacy", Rect::at({0.5f, 1}, {0, -45}, {540, 50}), 36, kWhite, true);
  platform::Text& body = words(e, card, "body",
                               "We use your device's identifiers to show ads and to count how the game is "
                               "played. Tap Accept to agree to our privacy policy and start playing.",
                               Rect::at({0.5f, 0.5f}, {0, 25}, {540, 130}), 24, kMuted);
  // ui::text lets a line run past its rectangle; this notice is far longer than 540 units, so it
  // has to wrap.
  body.horizontal_overflow = platform::TextOverflow::wrap;
  // Anchored to the card's lower edge, the button covers 24 to 100 above it; the body text ends at
  // 125.
  platform::Button& accept = ui::button(e, card, "acceptbtn", "Accept", Rect::at({0.5f, 0}, {0, 62}, {300, 76}),
                                       {"Splash.Accept_btn_click()"}, kGreen);
  // The notice was created hidden, so the search is told to take in inactive objects; the result
  // is used without a check.
  platform::Text& label = *accept.object().get_component_in_children<platform::Text>(true);
  label.font_size = 34;
  label.bold = true;

  // The loading screen covers everything while the splash waits and the main menu loads.
  Object& loading = ui::panel(e, canvas, "loadingpanel", kNight, false).object();
  logo(e, loading, {0.5f, 0.5f}, {0, 90}, 1);
  title(e, loading, -70);
  words(e, loading, "caption", "Loading...", Rect::at({0.5f, 0.5f}, {0, -150}, {600, 50}), 34, kMuted);

  auto& splash = e.create_object("Splash").add_component<Splash>();
  // Both layers start hidden and no builder shows them: the script decides when each appears.
  splash.priacypanel = &notice;
  splash.loadingpanel = &loading;
}

}  // namespace game
