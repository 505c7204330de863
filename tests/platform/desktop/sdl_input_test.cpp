#include "platform/desktop/sdl_input.h"
#include "platform/device/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui_fixture_desktop.h"

using namespace desktop_test;
using namespace platform::desktop;

namespace {

// The event starts zeroed, so the fields not set here hold no stray values. Positions are in
// window units counted from the top-left, as SDL reports them.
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

// Builds key presses only. SDL marks the presses a held key generates with a non-zero repeat
// field.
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
  // SDL keeps the text in a fixed array inside the event. snprintf cuts a longer string to fit and
  // still ends it with a zero.
  std::snprintf(ev.text.text, sizeof ev.text.text, "%s", s);
  return ev;
}

// Stands for the game's screen component: the back key reaches it only through button bindings.
class UIManager : public Component {
 public:
  std::vector<std::string> calls;
  // Borrowed from the scene. While it is null the two handlers only record their calls.
  Object* pausepanel = nullptr;
  UIManager() {
    // Publishing a method under a name is what lets a button's binding reach it by text, as
    // "UIManager.pasuebtn" does in the fixture.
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

// A small game screen: a pause button in the HUD, and a panel, hidden at first, that holds the
// resume button. The two buttons open and close the panel through the manager, so both a click and
// Escape can be followed by its call list.
struct Routing : DesktopUiFixture {
  UIManager* manager = nullptr;
  Object* hud = nullptr;
  Button* pause = nullptr;
  Object* pausepanel = nullptr;

  void SetUp() override {
    // The base fixture has to be set up first, because the engine and the canvas used below come
    // from it.
    DesktopUiFixture::SetUp();
    manager = &e.create_object("UIManager").add_component<UIManager>();
    Object& c = canvas("Canvas");
    hud = &full("gameMenu", c);
    // Placed from the top-right corner, with its centre 70 to the left and 50 down. At 1280 x 720
    // that is (1210, 50) counted from the top-left, and its size of 90 x 72 spans x 1165 to 1255.
    Object& p = node("pausebutton", *hud, {-70, -50}, {90, 72}, {1, 1});
    p.add_component<Image>();
    pause = &p.add_component<Button>();
    pause->on_click.add_binding("UIManager.pasuebtn");
    // the pause panel covers the screen (and the pause button) when shown
    pausepanel = &full("pausepanel", c);
    // The image fills the screen, so while the panel is shown it is what a tap over the pause
    // button meets first.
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
  // x is scaled by drawable over window width, and y is flipped before scaling. In the 800 x 600
  // row, x is 100 x 1200 / 800 = 150 and y is (600 - 100) x 900 / 600 = 750. Drawable sizes of 0
  // mean the window's own size, and a window width of 0 leaves x as it is, which avoids a division
  // by zero.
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
  // The drawable has twice the window's size, so 100 becomes 200 and (360 - 60) x 2 gives 600 from
  // the bottom.
  EXPECT_EQ(in.mouse_position(), Vec2(200, 600));

  EXPECT_TRUE(feed_event(e, motion(110, 60), 360, 640, 1280, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button(0));
  // Movement is measured in drawable pixels too: 10 window units make 20.
  EXPECT_FLOAT_EQ(in.mouse_delta().x, 20);

  // released somewhere else: the release happens where the button came up
  EXPECT_TRUE(feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, 120, 70), 360, 640, 1280, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_EQ(in.mouse_position(), Vec2(240, 580));

  // Returning false tells the caller that the event was not used. The right button must not count
  // as a press of the pointer.
  EXPECT_FALSE(feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), 360, 640, 1280, 720));
  rt.step();
  EXPECT_FALSE(in.get_mouse_button(0));
}

TEST_F(Routing, AClickOnAButtonReachesItThroughTheRouter) {
  // the pause button's centre: 70 from the right, 50 from the top
  const int x = 1280 - 70, y = 50;
  // Only the window's height is passed, so positions are taken one to one. The step between press
  // and release lets the press be handled as a frame of its own.
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, x, y), 720);
  rt.step();
  feed_event(e, mouse_button(SDL_MOUSEBUTTONUP, x, y), 720);
  rt.step();
  EXPECT_EQ(manager->calls, std::vector<std::string>{"pasuebtn"});
}

// Escape works by pressing whichever back button a tap could reach at that moment, so the same key
// pauses first and resumes next. It takes effect inside feed_event(), without a step.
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
  // The button is disabled before the HUD returns, so the second refusal can only come from the
  // button not being interactable.
  pause->interactable = false;
  hud->set_active(true);
  EXPECT_FALSE(feed_event(e, key(SDLK_ESCAPE), 720));
  EXPECT_TRUE(manager->calls.empty());
  EXPECT_EQ(log::count_containing("", log::Level::error), 0u);
}

TEST_F(Routing, TypingAndBackspaceEditTheFocusedField) {
  // The field's centre lies 200 below the middle of the screen, at 360 + 200 = 560 from the top.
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
  // Without focus the typed text would go nowhere and the later checks would say little, so the
  // test ends here if the tap missed.
  ASSERT_TRUE(field.focused());

  EXPECT_TRUE(feed_event(e, text_input("Añb"), 720));
  rt.step();
  EXPECT_EQ(field.text(), "Añb");
  EXPECT_TRUE(feed_event(e, key(SDLK_BACKSPACE), 720));
  EXPECT_TRUE(feed_event(e, key(SDLK_BACKSPACE), 720));
  EXPECT_EQ(field.text(), "A") << "a character at a time, not a byte";
  // The listener runs once for each character, even though the three arrived in one event. The ñ
  // takes two bytes in UTF-8 but counts as a single change both ways.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "Añ", "Añb", "Añ", "A"}));
}

TEST_F(Routing, LosingFocusLetsGoOfAHeldPress) {
  Input& in = Input::of(e);
  feed_event(e, mouse_button(SDL_MOUSEBUTTONDOWN, 300, 300), 720);
  rt.step();
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // The button's release may go to another window once focus is lost, so the press is ended here.
  // Otherwise the pointer would stay down in the game.
  EXPECT_TRUE(feed_event(e, lost, 720));
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_FALSE(feed_event(e, lost, 720)) << "nothing held any more";
}
