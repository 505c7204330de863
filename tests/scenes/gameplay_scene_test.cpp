#include "tests/scripts/gameplay_fixture.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scripts/sound/SoundManager.h"
#include "scripts/sound/soundManager1.h"

#include <set>

namespace {

using namespace gameplay_test;
using game::GameStatus;

std::vector<platform::Button*> buttons(Engine& e) { return e.find_objects_of_type<platform::Button>(true); }

// Compares parsed bindings, not raw text, and returns the first match or null. The parse result is
// dereferenced unchecked, so the binding passed in must be well formed.
const platform::Button* button_with(Engine& e, const std::string& binding) {
  const auto parsed = platform::parse_binding(binding);
  for (const platform::Button* b : buttons(e))
    if (b->on_click.has_binding(*parsed)) return b;
  return nullptr;
}

TEST(BuildList, HasTheFiveScenesInOrder) {
  platform::HeadlessRuntime rt;
  game::install_build_list(rt.engine(), course_content());
  const char* names[] = {"first", "initilize", "splashscreen", "main menu", "gameplay"};
  ASSERT_EQ(rt.engine().build_list().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rt.engine().scene_index(names[i]), i);
}

TEST(GameplayScene, ObjectsThatFieldsNameCarryTheFieldsNames) {
  Session s;
  s.open();
  // The casts give the four unlike pointers one type, which the braced list needs to be iterated.
  for (const platform::Component* c : {static_cast<platform::Component*>(&s.ui()),
                                       static_cast<platform::Component*>(&s.lm()),
                                       static_cast<platform::Component*>(game::soundManager1::instance.get()),
                                       static_cast<platform::Component*>(game::SoundManager::instance.get())}) {
    for (const auto& field : c->fields()) {
      // Two fields name the next button; it carries the level flow's name.
      if (field.name == "nextBtn") continue;
      // A field holding a list would yield several objects or none; exactly one is required before
      // its name is compared.
      const auto objects = field.objects();
      ASSERT_EQ(objects.size(), 1u) << c->type_name() << "." << field.name;
      ASSERT_TRUE(objects[0]) << c->type_name() << "." << field.name << " is empty";
      EXPECT_EQ(objects[0]->name(), field.name) << c->type_name();
    }
  }
  // Covers the field skipped above: both components must point at the very same button.
  EXPECT_EQ(s.ui().nextBtn.get(), s.lm().nextbutton.get());
  EXPECT_TRUE(platform::Camera::main(s.e));
}

TEST(GameplayScene, TheLevelListHasAButtonPerLevelNumberedFromOne) {
  Session s;
  // With 20 levels unlocked, each button in the loop must be usable. The binding counts from zero
  // and the label from one, so levels(19) reads "20".
  s.set_pref_int("Levels_golf", 20);
  s.open();
  for (int i = 0; i < 20; ++i) {
    const platform::Button* b = button_with(s.e, "UIManager.levels(" + std::to_string(i) + ")");
    ASSERT_TRUE(b) << i;
    EXPECT_TRUE(b->object().transform().is_child_of(s.ui().mainMenu->transform()));
    EXPECT_EQ(b->object().get_component_in_children<platform::Text>()->text, std::to_string(i + 1));
    EXPECT_TRUE(b->usable());
  }
}

TEST(GameplayScene, EveryScreenOperationHasItsButton) {
  Session s;
  s.start_from_list(0);  // the first level brings the tutorial's skip button
  // Only the existence of a button is checked, not whether it can be pressed now, so buttons on
  // hidden panels count too.
  for (const char* binding :
       {"UIManager.pasuebtn", "UIManager.resumebtn", "UIManager.restartbtn", "UIManager.restartbtnfail",
        "UIManager.PauseHome", "UIManager.NextRetryBtn", "UIManager.next", "UIManager.Levels", "UIManager.HomeBtn",
        "UIManager.MainMenuClick", "UIManager.levelback", "UIManager.show_Pause_resume_event",
        "UIManager.show_Pause_restart_event", "UIManager.show_fail_restart_event", "UIManager.show_fail_home_event",
        "UIManager.show_complete_home_event", "tutorial.skip"})
    EXPECT_TRUE(button_with(s.e, binding)) << binding;
  // The result panels' buttons sit on their panels.
  auto on = [&](const char* binding, const platform::Ref<Object>& panel) {
    const platform::Button* b = button_with(s.e, binding);
    // The null test comes first, so a missing button reads as false instead of crashing.
    return b && b->object().transform().is_child_of(panel->transform());
  };
  EXPECT_TRUE(on("UIManager.resumebtn", s.ui().pausepanel));
  EXPECT_TRUE(on("UIManager.restartbtnfail", s.ui().gamefailscreen));
  EXPECT_TRUE(on("UIManager.next", s.ui().gamecompletescreen));
}

TEST(GameplayScene, PlayersReachThePanelsThroughTheirButtons) {
  Session s;
  s.play(1);
  // The same click is refused here and accepted after the pause button, so it is the panel's
  // visibility that decides.
  EXPECT_FALSE(s.click("UIManager.resumebtn"));  // its panel is hidden
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  ASSERT_TRUE(done(s.click("UIManager.resumebtn")));
  EXPECT_EQ(s.status(), GameStatus::Playing);
}

TEST(GameplayScene, TheGameManagerIsNeverDoubled) {
  Session s;
  s.open();
  const game::GameManager* first = game::GameManager::singleton.get();
  // Reopens the scene for levels 0, 1 and 2; the pointer taken before must still be the singleton
  // afterwards.
  for (int i = 0; i < 3; ++i) s.open(GameStatus::Playing, i);
  EXPECT_EQ(game::GameManager::singleton.get(), first);
  EXPECT_EQ(s.e.find_objects_of_type<game::GameManager>(true).size(), 1u);

  // One made by hand gives way to the living one.
  Object& extra = s.e.create_object("GameManager");
  extra.add_component<game::GameManager>();
  // The extra manager gets a frame to give way before the count is taken.
  s.rt.step();
  EXPECT_EQ(game::GameManager::singleton.get(), first);
  EXPECT_EQ(s.e.find_objects_of_type<game::GameManager>(true).size(), 1u);
}

TEST(GameplayScene, AFreshRunMakesItsOwnGameManager) {
  platform::HeadlessRuntime rt;
  game::install_build_list(rt.engine(), course_content());
  rt.engine().load_scene_now(game::kGameplaySceneIndex);
  rt.step();
  ASSERT_TRUE(game::GameManager::singleton);
  EXPECT_EQ(game::GameManager::singleton->gameStatus, GameStatus::None);
  EXPECT_TRUE(game::UIManager::instance->mainMenu->active_self());
}

}  // namespace
