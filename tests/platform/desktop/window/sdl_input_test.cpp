#include "platform/desktop/ads/ad_layout.h"
#include "platform/desktop/window/sdl_input.h"
#include "platform/device/log.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "tests/platform/desktop/ui_paint/ui_fixture_desktop.h"

using namespace desktop_test;
using namespace platform::desktop;

namespace {

SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = button;
  ev.button.x = x;
  ev.button.y = y;
  return ev;
}

SDL_Event motion(int x, int y) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  return ev;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = sym;
  ev.key.repeat = repeat ? 1 : 0;
  return ev;
}

SDL_Event text_input(const char* s) {
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  std::snprintf(ev.text.text, sizeof ev.text.text, "%s", s);
  return ev;
}

// Stands for the game's screen component: the back key reaches it only through button bindings.
class UIManager : public Component {
 public:
  std::vector<std::string> calls;
  Object* pausepanel = nullptr;
  UIManager() {
    publish("pasuebtn", &UIManager::pasuebtn);
    publish("resumebtn", &UIManager::resumebtn);
  }
  void pasuebtn() {
    calls.push_back("pasuebtn");
    if (pausepanel) pausepanel->set_active(true);
  }
  void resumebtn() {
    calls.push_back("resumebtn");
    if (pausepanel) pausepanel->set_active(false);
  }
};

struct Routing : DesktopUiFixture {
  UIManager* manager = nullptr;
  Object* hud = nullptr;
  Button* pause = nullptr;
  Object* pausepanel = nullptr;

  void SetUp() override {
    DesktopUiFixture::SetUp();
    manager = &e.create_object("UIManager").add_component<UIManager>();
    Object& c = canvas("Canvas");
    hud = &full("gameMenu", c);
    Object& p = node("pausebutton", *hud, {-70, -50}, {90, 72}, {1, 1});
    p.add_component<Image>();
    pause = &p.add_component<Button>();
    pause->on_click.add_binding("UIManager.pasuebtn");
    // the pause panel covers the screen (and the pause button) when shown
    pausepanel = &full("pausepanel", c);
    pausepanel->add_component<Image>().color = {0, 0, 0, 0.8f};
    Object& r = node("resume", *pausepanel, {0, 0}, {300, 80});
    r.add_component<Image>();
    r.add_component<Button>().on_click.add_binding("UIManager.resumebtn");
    pausepanel->set_active(false);
    manager->pausepanel = pausepanel;
  }
};

}  // namespace

TEST(WindowToScreen, FlipsAndScalesToDrawablePixels) {
  struct Case {
    float x, y;
    int ww, wh, dw, dh;
    Vec2 want;
  };
  const Case cases[] = {
      {0, 0, 1280, 720, 0, 0, {0, 720}},           // top-left of the window is the top of the screen
      {0, 720, 1280, 720, 0, 0, {0, 0}},           // its bottom row is y 0
      {640, 180, 1280, 720, 1280, 720, {640, 540}},
      {640, 180, 1280, 720, 2560, 1440, {1280, 1080}},  // a high-density drawable twice the window
      {100, 100, 800, 600, 1200, 900, {150, 750}},
      {640, 180, 0, 720, 0, 0, {640, 540}},        // only the height known: no horizontal scaling
  };
  for (const Case& c : cases) {
    const Vec2 got = window_to_screen(c.x, c.y, c.ww, c.wh, c.dw, c.dh);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.x << "," << c.y << " in " << c.ww << "x" << c.wh;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.x << "," << c.y << " in " << c.ww << "x" << c.wh;
  }
}

TEST_F(Routing, TheLeftButtonIsThePointer) {
  Input& in = Input::of(e);
  // a window at half the drawable's density
  EXPECT_TRUE(feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 100, 60), 360, 640, 1280, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_down(0));
  EXPECT_EQ(in.mouse_position(), Vec2(200, 600));

  EXPECT_TRUE(feed_event(e, motion(110, 60), 360, 640, 1280, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button(0));
  EXPECT_FLOAT_EQ(in.mouse_delta().x, 20);

  // released somewhere else: the release happens where the button came up
  EXPECT_TRUE(feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, 120, 70), 360, 640, 1280, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_EQ(in.mouse_position(), Vec2(240, 580));

  EXPECT_FALSE(feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), 360, 640, 1280, 720));
  rt.step();
  EXPECT_FALSE(in.get_mouse_button(0));
}

TEST_F(Routing, APressOnABannerIsTheBanners) {
  Input& in = Input::of(e);
  SecondaryAdNetwork::of(e).show_banner("Banner_Android");  // a standard banner at the bottom
  const PixelRect banner = banner_rect(BannerSize::standard, BannerPosition::bottom, {1280, 720});
  const Vec2 on = banner.centre();
  const struct {
    const char* what;
    Vec2 at;  // window pixels, y down
    bool reaches_game;
  } cases[] = {
      {"the banner's middle", on, false},
      {"just above it", {on.x, banner.min.y - 2}, true},
      {"beside it", {banner.min.x - 2, on.y}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.at.x), static_cast<int>(c.at.y)), 720,
                           1280, 1280, 720));
    rt.step();
    EXPECT_EQ(in.get_mouse_button(0), c.reaches_game);
    // Its release, wherever it comes, leaves nothing held.
    feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, 640, 300), 720, 1280, 1280, 720);
    rt.step();
    rt.step();
    EXPECT_FALSE(in.get_mouse_button(0));
  }
  SecondaryAdNetwork::of(e).hide_banner();
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, static_cast<int>(on.x), static_cast<int>(on.y)), 720, 1280, 1280, 720);
  rt.step();
  EXPECT_TRUE(in.get_mouse_button(0)) << "a hidden banner takes nothing";
}

TEST_F(Routing, AClickOnAButtonReachesItThroughTheRouter) {
  // the pause button's centre: 70 from the right, 50 from the top
  const int x = 1280 - 70, y = 50;
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, x, y), 720);
  rt.step();
  feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, x, y), 720);
  rt.step();
  EXPECT_EQ(manager->calls, std::vector<std::string>{"pasuebtn"});
}

TEST_F(Routing, EscapePausesThenClosesThePausePanel) {
  EXPECT_TRUE(feed_event(e, key(SDLK_ESCAPE), 720));
  EXPECT_EQ(manager->calls, std::vector<std::string>{"pasuebtn"});
  EXPECT_TRUE(pausepanel->active_self());

  // a held key repeats: nothing more happens
  EXPECT_TRUE(feed_event(e, key(SDLK_ESCAPE, true), 720));
  EXPECT_EQ(manager->calls.size(), 1u);

  // the pause button is still shown and usable, but under the panel: resume is what a tap reaches
  EXPECT_TRUE(feed_event(e, key(SDLK_ESCAPE), 720));
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"pasuebtn", "resumebtn"}));
  EXPECT_FALSE(pausepanel->active_self());
}

TEST_F(Routing, EscapeDoesNothingWithoutAReachableBackButton) {
  hud->set_active(false);  // not playing: no HUD
  log::clear_captured();
  EXPECT_FALSE(feed_event(e, key(SDLK_ESCAPE), 720));
  pause->interactable = false;
  hud->set_active(true);
  EXPECT_FALSE(feed_event(e, key(SDLK_ESCAPE), 720));
  EXPECT_TRUE(manager->calls.empty());
  EXPECT_EQ(log::count_containing("", log::Level::error), 0u);
}

TEST_F(Routing, TypingAndBackspaceEditTheFocusedField) {
  Object& o = node("name", *hud, {0, -200}, {400, 60});
  o.add_component<Image>();
  auto& field = o.add_component<InputField>();
  std::vector<std::string> seen;
  field.on_value_changed.add_listener([&] { seen.push_back(field.text()); });

  // nothing focused: Backspace is not ours
  EXPECT_FALSE(feed_event(e, key(SDLK_BACKSPACE), 720));

  // focus it with a tap (centre at 640, 360 + 200 from the top)
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 640, 560), 720);
  rt.step();
  feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, 640, 560), 720);
  rt.step();
  ASSERT_TRUE(field.focused());

  EXPECT_TRUE(feed_event(e, text_input("Añb"), 720));
  rt.step();
  EXPECT_EQ(field.text(), "Añb");
  EXPECT_TRUE(feed_event(e, key(SDLK_BACKSPACE), 720));
  EXPECT_TRUE(feed_event(e, key(SDLK_BACKSPACE), 720));
  EXPECT_EQ(field.text(), "A") << "a character at a time, not a byte";
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "Añ", "Añb", "Añ", "A"}));
}

TEST_F(Routing, LosingFocusLetsGoOfAHeldPress) {
  Input& in = Input::of(e);
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 300, 300), 720);
  rt.step();
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(feed_event(e, lost, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_FALSE(feed_event(e, lost, 720)) << "nothing held any more";
}

TEST_F(Routing, TheWindowsFocusIsTheAppsPlace) {
  AdNetwork& network = AdNetwork::of(e);
  std::vector<AppState> heard;
  network.on_app_state([&](AppState s) { heard.push_back(s); });
  const auto window_event = [](SDL_WindowEventID id) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = static_cast<Uint8>(id);
    return ev;
  };
  struct Case {
    SDL_WindowEventID event;
    bool ours;
    AppState after;
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true, AppState::background},
      {SDL_WINDOWEVENT_FOCUS_GAINED, true, AppState::foreground},
      {SDL_WINDOWEVENT_MINIMIZED, true, AppState::background},
      {SDL_WINDOWEVENT_MOVED, false, AppState::background},  // changes nothing
      {SDL_WINDOWEVENT_RESTORED, true, AppState::foreground},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(follow_app_state(e, window_event(c.event)), c.ours) << int(c.event);
    EXPECT_EQ(network.app_state(), c.after) << int(c.event);
    rt.step();
  }
  rt.step();
  EXPECT_EQ(heard, (std::vector<AppState>{AppState::background, AppState::foreground, AppState::background,
                                          AppState::foreground}))
      << "the ad network's listeners hear each change";
  EXPECT_FALSE(follow_app_state(e, mouse_button(SDL_MOUSEBUTTONDOWN, 1, 1)));
}

// The ad covers the app: the game's buttons and keys are out of reach, and only the ad's close
// control answers, in the window's units as well as the drawable's.
TEST_F(Routing, AFullScreenAdTakesThePointerAndOnlyItsCloseControlAnswers) {
  AdScreen& screen = AdScreen::of(e);
  screen.auto_close = false;
  const PixelRect close = ad_overlay_layout({1280, 720}).close;
  const int pause_x = 1280 - 70, pause_y = 50;  // the pause button's centre
  struct Case {
    int window_w, window_h, drawable_w, drawable_h;
    float scale;  // window units per drawable pixel
  };
  for (const Case& c : {Case{0, 720, 0, 0, 1}, Case{640, 360, 1280, 720, 0.5f}}) {
    std::vector<bool> closed;
    ASSERT_TRUE(screen.open({"ad mediation", "rewarded", "unit", 5, true}, {}, [&](bool w) { closed.push_back(w); }));
    rt.step();
    const auto at = [&](Uint32 type, Vec2 p) {
      return feed_event(e, mouse_button(type, static_cast<int>(p.x * c.scale), static_cast<int>(p.y * c.scale)),
                        c.window_h, c.window_w, c.drawable_w, c.drawable_h);
    };
    EXPECT_TRUE(at(SDL_MOUSEBUTTONDOWN, Vec2(640, 360)));
    rt.step();
    EXPECT_TRUE(at(SDL_MOUSEBUTTONUP, Vec2(640, 360)));
    EXPECT_TRUE(feed_event(e, key(SDLK_ESCAPE), c.window_h, c.window_w, c.drawable_w, c.drawable_h));
    rt.step();
    EXPECT_TRUE(manager->calls.empty()) << "nothing reached the game";
    EXPECT_FALSE(Input::of(e).get_mouse_button(0));
    EXPECT_FALSE(pausepanel->active_self());
    ASSERT_TRUE(screen.showing()) << "a press beside the close control leaves the ad up";

    // the close control lies over the game's pause button: the press closes the ad and no more
    ASSERT_TRUE(close.contains(Vec2(pause_x, pause_y)));
    EXPECT_TRUE(at(SDL_MOUSEBUTTONDOWN, Vec2(pause_x, pause_y)));
    EXPECT_FALSE(screen.showing());
    EXPECT_EQ(closed, std::vector<bool>{false}) << "closed early: not watched";
    rt.step();
    at(SDL_MOUSEBUTTONUP, Vec2(pause_x, pause_y));
    rt.step();
    EXPECT_TRUE(manager->calls.empty()) << "the press that closed the ad did not pause";
  }

  // once it is gone the game has the pointer again
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, pause_x, pause_y), 720);
  rt.step();
  feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, pause_x, pause_y), 720);
  rt.step();
  EXPECT_EQ(manager->calls, std::vector<std::string>{"pasuebtn"});
}

TEST_F(Routing, APressHeldWhenAnAdComesUpIsLetGo) {
  Input& in = Input::of(e);
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 300, 300), 720);
  rt.step();
  EXPECT_FALSE(release_pointer_under_ad(e)) << "no ad: the press stays";
  EXPECT_TRUE(in.get_mouse_button(0));

  AdScreen::of(e).auto_close = false;
  ASSERT_TRUE(AdScreen::of(e).open({"ad network", "app open", "unit", 2, false}, {}, {}));
  EXPECT_TRUE(release_pointer_under_ad(e));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_FALSE(release_pointer_under_ad(e)) << "once";
}
