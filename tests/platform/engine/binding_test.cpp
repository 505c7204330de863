#include "platform/engine/binding.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Binding, ParsesTheTextFormsButtonsUse) {
  struct Case {
    const char* text;
    const char* component;
    const char* op;
    Args args;
  };
  const Case cases[] = {
      {"UIManager.levels(3)", "UIManager", "levels", {3}},
      {"UIManager.pasuebtn", "UIManager", "pasuebtn", {}},
      {"UIManager.home()", "UIManager", "home", {}},
      {"RewardManager.Reward( 16 , true)", "RewardManager", "Reward", {16, true}},
      {"events_manager.Log(\"Level \\\"x\\\"\", 0.5)", "events_manager", "Log", {std::string("Level \"x\""), 0.5f}},
      {"A.b(-2)", "A", "b", {-2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto b = parse_binding(c.text);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->component, c.component);
    EXPECT_EQ(b->operation, c.op);
    EXPECT_EQ(b->args, c.args);
    EXPECT_EQ(parse_binding(b->text())->args, c.args) << "text() parses back";
  }
  for (const char* bad : {"", "UIManager", ".levels(1)", "UIManager.levels(", "UIManager.levels(1", "A.b(x)", "A.b(1))",
                          "A.b(\"open"}) {
    std::string why;
    EXPECT_FALSE(parse_binding(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

namespace {
class Published : public Component {
 public:
  int level = -1;
  std::string said;
  Ref<Object> pausepanel;
  std::vector<Ref<Object>> unlocked_level;
  void levels(int i) { level = i; }
  void say(std::string s, float) { said = s; }
  Published() {
    publish("levels", &Published::levels);
    publish("say", &Published::say);
    publish_field("pausepanel", &pausepanel);
    publish_field("unlocked_level", &unlocked_level);
  }
};
}  // namespace

TEST(Binding, CallsPublishedOperationsAndNamesFields) {
  HeadlessRuntime rt;
  auto& p = rt.engine().create_object("ui").add_component<Published>();
  p.call("levels", {7});
  EXPECT_EQ(p.level, 7);
  p.call("say", {std::string("hi"), 2});
  EXPECT_EQ(p.said, "hi");
  EXPECT_THROW(p.call("levels", {}), std::invalid_argument);
  EXPECT_THROW(p.call("levels", {std::string("x")}), std::invalid_argument);
  EXPECT_THROW(p.call("missing", {}), std::invalid_argument);
  auto& panel = rt.engine().create_object("pausepanel");
  p.pausepanel = panel;
  p.unlocked_level = {rt.engine().create_object("unlocked_level[0]"), rt.engine().create_object("unlocked_level[1]")};
  EXPECT_EQ(p.field_object("pausepanel"), &panel);
  EXPECT_EQ(p.field_object("unlocked_level", 1)->name(), "unlocked_level[1]");
  EXPECT_EQ(p.field_object("unlocked_level", 2), nullptr);
  EXPECT_EQ(p.field_object("nothing"), nullptr);
}
