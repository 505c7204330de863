/*
 * Builds canvases with buttons, sliders, input fields and tweens in the fixture's engine and acts
 * on them by hit test, by the text of a binding, by a UiPointer or by injected input. A binding is
 * text such as "UIManager.levels(3)" that names a component, an operation and its arguments. The
 * UIManager component here notes each call as a string, so most tests judge a press by what ended
 * up in that list and in what order. A node at {0, 0} on a canvas lies at pointer position (640,
 * 360), and offsets add to that.
 */
#include "platform/device/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scale_tween.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/input/input.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_input_system.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

// Stands for a game component whose operations buttons are bound to.
class UIManager : public Component {
 public:
  std::vector<std::string> calls;
  UIManager() {
    // Bindings find operations by these published names; "nosuch", used further down, is left out
    // of them.
    publish("levels", &UIManager::levels);
    publish("pasuebtn", &UIManager::pasuebtn);
    publish("say", &UIManager::say);
    publish("fail", &UIManager::fail);
  }
  void levels(int i) { calls.push_back("levels " + std::to_string(i)); }
  void pasuebtn() { calls.push_back("pasuebtn"); }
  // Storing ten times the number as an integer avoids long float text: 0.5 is recorded as "5".
  void say(std::string s, float f) { calls.push_back(s + " " + std::to_string(static_cast<int>(f * 10))); }
  // Throws so that a test can show one failing operation does not stop the bindings after it.
  void fail() { throw MissingReference("pausepanel is absent"); }
};

struct Controls : UiFixture {
  UIManager* ui = nullptr;
  Canvas* hud = nullptr;
  void SetUp() override {
    // The base must run first, because the engine and the canvas helper come from it. The log is
    // cleared last, so that messages from the setup are not counted.
    UiFixture::SetUp();
    ui = &e.create_object("UIManager").add_component<UIManager>();
    hud = &canvas("hud");
    log::clear_captured();
  }
  // Makes a 200 by 80 button centred on pos. The binding text is parsed when it is added, so a
  // malformed one throws here and not at the press.
  Button& button(const char* name, Object& parent, Vec2 pos, const char* binding) {
    Object& o = node(name, parent, pos, {200, 80});
    o.add_component<Image>();
    auto& b = o.add_component<Button>();
    b.on_click.add_binding(binding);
    return b;
  }
};

}  // namespace

TEST_F(Controls, HitTestingFindsTheTopMostUsableButton) {
  // three buttons stacked on one spot; later siblings draw on top
  Button& bottom = button("bottom", hud->object(), {0, 0}, "UIManager.levels(1)");
  Button& middle = button("middle", hud->object(), {0, 0}, "UIManager.levels(2)");
  Button& topmost = button("top", hud->object(), {0, 0}, "UIManager.levels(3)");
  const Vec2 spot(640, 360);
  EXPECT_EQ(ui_hit_test(e, spot), &topmost);
  // Half of 200 by 80 is 100 by 40, so an offset of (99, 39) is just inside and 101 to the right
  // is just outside.
  EXPECT_EQ(ui_hit_test(e, {640 + 99, 360 + 39}), &topmost) << "inside the corner";
  EXPECT_EQ(ui_hit_test(e, {640 + 101, 360}), nullptr);

  // Each step keeps the changes of the steps before it. From here on the top button stays unusable
  // and the middle one hidden, which is why "bottom" is the expected answer later.
  topmost.interactable = false;
  EXPECT_EQ(ui_hit_test(e, spot), &middle) << "a button that cannot be used is passed over";
  middle.object().set_active(false);
  EXPECT_EQ(ui_hit_test(e, spot), &bottom) << "a hidden one is not there";

  // a button's own label on top of it still presses it
  Object& label = node("label", bottom.object(), {0, 0}, {200, 80});
  label.add_component<Text>("Play").raycast_target = true;
  EXPECT_EQ(ui_hit_test(e, spot), &bottom);

  // a panel drawn over the button blocks it, unless it lets the pointer through
  Object& cover = node("cover", hud->object(), {0, 0}, {400, 400});
  auto& cover_image = cover.add_component<Image>();
  // A new image takes the pointer by default. The cover belongs to no button, so the answer is
  // null and not the button underneath.
  EXPECT_EQ(ui_hit_test(e, spot), nullptr);
  cover_image.raycast_target = false;
  EXPECT_EQ(ui_hit_test(e, spot), &bottom);

  // another canvas sorted higher is on top of this one
  Canvas& popup = canvas("popup", 3);
  Button& ok = button("ok", popup.object(), {0, 0}, "UIManager.pasuebtn");
  EXPECT_EQ(ui_hit_test(e, spot), &ok);
  // The hud keeps its default order, which the results place between -1 and 3.
  popup.sort_order = -1;
  EXPECT_EQ(ui_hit_test(e, spot), &bottom);
  // an overlay canvas is over a camera canvas whatever their sort orders
  hud->mode = CanvasMode::screen_camera;
  hud->sort_order = 100;
  EXPECT_EQ(ui_hit_test(e, spot), &ok);
  // a world-space canvas takes no pointer
  popup.mode = CanvasMode::world;
  EXPECT_EQ(ui_hit_test(e, spot), &bottom);
}

TEST_F(Controls, PressingByBindingCallsTheOperationsWithTheirArguments) {
  Button& level = button("level3", hud->object(), {-300, 0}, "UIManager.levels(3)");
  level.on_click.add_binding("UIManager.say(\"go\", 0.5)");
  int listened = 0;
  level.on_click.add_listener([&] { ++listened; });
  Button& pause = button("pause", hud->object(), {300, 0}, "UIManager.pasuebtn()");

  std::string error;
  // Any one of a button's bindings is enough to find it, but the press then runs the whole button:
  // both bindings and the listener.
  ASSERT_TRUE(press_button_by_binding(e, "UIManager.levels(3)", &error)) << error;
  EXPECT_EQ(ui->calls, (std::vector<std::string>{"levels 3", "go 5"})) << "bindings run in their order";
  EXPECT_EQ(listened, 1);
  ASSERT_TRUE(press_button_by_binding(e, "UIManager.pasuebtn", &error)) << error << " (the same text form)";
  // Spaces do not matter to the match. This finds the first button by its second binding and runs
  // both again, so the calls come to 2 + 1 + 2 = 5.
  ASSERT_TRUE(press_button_by_binding(e, "UIManager.say( \"go\" ,0.5 )", &error)) << error;
  EXPECT_EQ(ui->calls.size(), 5u);

  EXPECT_FALSE(press_button_by_binding(e, "UIManager.levels(4)", &error));
  EXPECT_EQ(error, "no button is bound to UIManager.levels(4)");
  pause.interactable = false;
  EXPECT_FALSE(press_button_by_binding(e, "UIManager.pasuebtn", &error));
  EXPECT_NE(error.find("'pause' (not interactable)"), std::string::npos) << error;
  // Made usable again, so that being hidden is the one reason left for the next failure. It is
  // hidden through its canvas, not by itself.
  pause.interactable = true;
  hud->object().set_active(false);
  EXPECT_FALSE(press_button_by_binding(e, "UIManager.pasuebtn", &error));
  EXPECT_NE(error.find("'pause' (hidden)"), std::string::npos) << error;
  EXPECT_FALSE(press_button_by_binding(e, "UIManager.levels(", &error));
  EXPECT_NE(error.find("is not a binding"), std::string::npos) << error;
  EXPECT_EQ(ui->calls.size(), 5u) << "no failed press called anything";
}

TEST_F(Controls, BrokenBindingsAreLoggedAndTheRestStillRun) {
  // No LevelManager exists in this test. The name is looked up at the press, so adding the binding
  // succeeds.
  Button& b = button("b", hud->object(), {0, 0}, "LevelManager.LevelComplete()");
  b.on_click.add_binding("UIManager.fail()");
  b.on_click.add_binding("UIManager.nosuch()");
  b.on_click.add_binding("UIManager.levels(\"x\")");
  b.on_click.add_binding("UIManager.levels(7)");
  // The missing bracket is refused at once, and the button keeps the five bindings it already had.
  EXPECT_THROW(b.on_click.add_binding("UIManager.levels(7"), std::invalid_argument);
  // True means that the button was pressed, not that its bindings worked: four of the five fail
  // here.
  EXPECT_TRUE(b.press());
  EXPECT_EQ(ui->calls, std::vector<std::string>{"levels 7"});
  EXPECT_EQ(log::count_containing("no live LevelManager for LevelManager.LevelComplete()", log::Level::error), 1u);
  EXPECT_EQ(log::count_containing("pausepanel is absent", log::Level::error), 1u);
  EXPECT_EQ(log::count_containing("UIManager has no operation nosuch", log::Level::error), 1u);
  EXPECT_EQ(log::count_containing("must be an integer", log::Level::error), 1u);

  b.interactable = false;
  EXPECT_FALSE(b.press());
  EXPECT_EQ(ui->calls.size(), 1u);
}

TEST_F(Controls, PointerClicksOnReleaseOverTheSameButtonAndDragsSliders) {
  Button& left = button("left", hud->object(), {-300, 0}, "UIManager.levels(1)");
  button("right", hud->object(), {300, 0}, "UIManager.levels(2)");
  (void)left;
  UiPointer pointer;
  // The left button is centred at 640 - 300 = 340 and the right one at 940. The first release is
  // 10 units off in each direction but still on the left button.
  pointer.down(e, {340, 360});
  EXPECT_TRUE(pointer.up(e, {350, 370}));
  pointer.down(e, {340, 360});
  EXPECT_FALSE(pointer.up(e, {940, 360})) << "released over another button";
  EXPECT_EQ(ui->calls, std::vector<std::string>{"levels 1"});

  Object& track = node("volume", hud->object(), {0, -200}, {400, 40});
  auto& slider = track.add_component<Slider>();
  slider.set_range(0, 10);
  slider.on_value_changed.add_binding("UIManager.pasuebtn()");
  // The track is 400 wide around 640, so it runs from 440 to 840. (540 - 440) / 400 is 0.25, and a
  // quarter of the range 0 to 10 is 2.5.
  pointer.down(e, {540, 160});  // a quarter along
  EXPECT_NEAR(slider.value(), 2.5f, 1e-4f);
  // A drag keeps hold of the slider outside its track, and the value stops at the end of the
  // range.
  pointer.move(e, {2000, 160});
  EXPECT_FLOAT_EQ(slider.value(), 10);
  pointer.up(e, {2000, 160});
  pointer.move(e, {440, 160});
  EXPECT_FLOAT_EQ(slider.value(), 10) << "released: no longer dragged";
  // One call from the earlier click and one for each of the two slider changes make 3.
  EXPECT_EQ(ui->calls.size(), 3u) << "two changes";

  slider.set_value(42);
  EXPECT_FLOAT_EQ(slider.value(), 10);
  EXPECT_EQ(ui->calls.size(), 3u) << "clamped to the same value: no change to report";
  slider.whole_numbers = true;
  slider.set_value(3.4f);
  EXPECT_FLOAT_EQ(slider.value(), 3);

  // an input field takes focus on release and typed text
  Object& name_box = node("name", hud->object(), {0, 200}, {400, 60});
  auto& field = name_box.add_component<InputField>();
  pointer.down(e, {640, 560});
  pointer.up(e, {640, 560});
  ASSERT_EQ(pointer.focused(), &field);
  pointer.type(e, "Mo");
  EXPECT_EQ(field.text(), "Mo");
  int ended = 0;
  field.on_end_edit.add_listener([&] { ++ended; });
  // Nothing lies at this point. The edit ends on the press itself, without waiting for the
  // release.
  pointer.down(e, {10, 10});
  EXPECT_EQ(pointer.focused(), nullptr);
  EXPECT_EQ(ended, 1) << "pressing elsewhere ends the edit";
}

TEST_F(Controls, TypingAppendsCharacterByCharacterWithinTheLimit) {
  Object& box = node("InputField", hud->object(), {0, 0}, {400, 60});
  auto& field = box.add_component<InputField>();
  Object& shown = node("shown", box, {0, 0}, {400, 60});
  field.text_component = &shown.add_component<Text>();
  // The limit counts characters, not bytes: the final text has 5 characters but takes 7 bytes in
  // UTF-8.
  field.character_limit = 5;
  std::vector<std::string> seen;
  int ended = 0;
  // Reads the field during the event, which shows that the text is already updated when listeners
  // run.
  field.on_value_changed.add_listener([&] { seen.push_back(field.text()); });
  field.on_end_edit.add_listener([&] { ++ended; });
  field.on_end_edit.add_binding("UIManager.pasuebtn");

  field.set_text("Mi");
  EXPECT_TRUE(field.type("lé\xC3\xA9xyz"));  // "léé" then x, y, z: limit reached at "Milée"
  EXPECT_EQ(field.text(), "Mil\xC3\xA9\xC3\xA9");
  // One event for set_text and one for each accepted character; the dropped x, y and z report
  // nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"Mi", "Mil", "Mil\xC3\xA9", "Mil\xC3\xA9\xC3\xA9"}));
  EXPECT_EQ(shown.get_component<Text>()->text, field.text());
  // A call to type is a whole edit, so it ends once however many characters it brings.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ui->calls, std::vector<std::string>{"pasuebtn"});
  field.erase_last();
  // The last character takes two bytes, and removing just one would leave broken UTF-8.
  EXPECT_EQ(field.text(), "Mil\xC3\xA9") << "a whole character goes";

  field.interactable = false;
  EXPECT_FALSE(field.type("x"));
  EXPECT_EQ(field.text(), "Mil\xC3\xA9");
}

TEST_F(Controls, ScaleTweenGrowsThePanelAndReportsItsEndOnce) {
  Object& panel = node("Avatar", hud->object(), {0, 0}, {600, 400});
  // Hidden while the tween is set up, because showing the panel is what starts it.
  panel.set_active(false);
  auto& tween = panel.add_component<ScaleTween>();
  tween.duration = 0.5f;
  tween.easing = Ease::linear;
  tween.on_complete.add_binding("UIManager.levels(9)");

  panel.set_active(true);
  // The scale is zero before any step has run, so the panel is not seen at full size first.
  EXPECT_EQ(panel.transform().local_scale(), Vec3(0)) << "starts from nothing";
  rt.run_for(0.25);
  // Half of the 0.5 seconds at linear easing gives 0.5; the tolerance allows for time moving in
  // whole steps.
  EXPECT_NEAR(panel.transform().local_scale().x, 0.5f, 0.05f);
  EXPECT_TRUE(ui->calls.empty());
  rt.run_for(0.3);
  EXPECT_EQ(panel.transform().local_scale(), Vec3(1));
  EXPECT_FALSE(tween.is_playing());
  // Extra time after the end, to show that the completion is not reported again.
  rt.run_for(0.5);
  EXPECT_EQ(ui->calls, std::vector<std::string>{"levels 9"});

  // shown again: plays again
  panel.set_active(false);
  panel.set_active(true);
  rt.run_for(0.6);
  EXPECT_EQ(ui->calls.size(), 2u);

  tween.easing = Ease::out_back;
  float peak = 0;
  // Restarts the tween without hiding the panel. The 40 steps must outlast its half second, since
  // the last check wants the settled scale, and the peak has to be sampled at each step because it
  // falls in the middle.
  tween.play();
  for (int i = 0; i < 40; ++i) {
    rt.step();
    peak = std::max(peak, panel.transform().local_scale().x);
  }
  EXPECT_GT(peak, 1.0f) << "overshoots";
  EXPECT_EQ(panel.transform().local_scale(), Vec3(1)) << "and settles on the end";
}

TEST_F(Controls, InjectedPointerClicksButtonsAndTheGameStillSeesThePress) {
  // Connects the UI to the injected input, which the direct UiPointer test does without.
  install_ui(e);
  button("left", hud->object(), {-300, 0}, "UIManager.levels(1)");
  auto& in = Input::of(e);
  in.press(640 - 300, 360);
  // Injected input takes effect in a step, so the checks come after one.
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_down(0)) << "as on a phone, the UI does not swallow the press";
  // This lets game code tell a press on a control from one on the scene, as it receives both.
  EXPECT_TRUE(UiInputSystem::of(e).press_on_control());
  in.release();
  rt.step();
  EXPECT_EQ(ui->calls, (std::vector<std::string>{"levels 1"}));
  in.press(640, 600);  // over nothing
  in.release();
  // Press and release were both given before any step, so two steps leave room for each to be
  // handled.
  rt.step(2);
  EXPECT_EQ(ui->calls.size(), 1u);
  EXPECT_EQ(UiInputSystem::of(e).clicks(), 1u);
}
