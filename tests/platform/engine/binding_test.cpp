/*
 * Covers the text that ties buttons and scripts to components: a binding names an operation with
 * its arguments, and a field path names a published object reference. Parsing is tested on its own
 * first, since it needs no engine. The resolved calls and lookups then run against a small
 * component inside a headless runtime, including the reasons given when a path leads to no object.
 */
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
  // The argument's spelling decides its type: 3 stays an integer, while 0.5, 55f and 1e20 become
  // floats. Leaving out the parentheses means the same as an empty list, and spaces around an
  // argument are ignored.
  const Case cases[] = {
      {"UIManager.levels(3)", "UIManager", "levels", {3}},
      {"UIManager.pasuebtn", "UIManager", "pasuebtn", {}},
      {"UIManager.home()", "UIManager", "home", {}},
      {"RewardManager.Reward( 16 , true)", "RewardManager", "Reward", {16, true}},
      {"events_manager.Log(\"Level \\\"x\\\"\", 0.5)", "events_manager", "Log", {std::string("Level \"x\""), 0.5f}},
      {"A.b(-2)", "A", "b", {-2}},
      {"A.b(55f, -0.0, 1e20)", "A", "b", {55.0f, -0.0f, 1e20f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto b = parse_binding(c.text);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->component, c.component);
    EXPECT_EQ(b->operation, c.op);
    EXPECT_EQ(b->args, c.args);
    // Only the arguments are compared after the second parse, so text() is free to spell them
    // differently from the input.
    EXPECT_EQ(parse_binding(b->text())->args, c.args) << "text() parses back";
  }
  for (const char* bad : {"", "UIManager", ".levels(1)", "UIManager.levels(", "UIManager.levels(1", "A.b(x)", "A.b(1))",
                          "A.b(\"open"}) {
    // A refused text must also fill in a reason, whatever its wording.
    std::string why;
    EXPECT_FALSE(parse_binding(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

namespace {
// Makes its members reachable by name from the constructor, so that they can be used as soon as
// the component is added. It has one single reference and one list, because indexed and plain
// lookups follow different rules.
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
  // The second argument is an integer although say takes a float, so this call passes only if the
  // number is converted.
  p.call("say", {std::string("hi"), 2});
  EXPECT_EQ(p.said, "hi");
  // A wrong argument count, a wrong type and an unknown name all throw the same exception type.
  EXPECT_THROW(p.call("levels", {}), std::invalid_argument);
  EXPECT_THROW(p.call("levels", {std::string("x")}), std::invalid_argument);
  EXPECT_THROW(p.call("missing", {}), std::invalid_argument);
  auto& panel = rt.engine().create_object("pausepanel");
  p.pausepanel = panel;
  p.unlocked_level = {rt.engine().create_object("unlocked_level[0]"), rt.engine().create_object("unlocked_level[1]")};
  EXPECT_EQ(p.field_object("pausepanel"), &panel);
  EXPECT_EQ(p.field_object("unlocked_level", 1)->name(), "unlocked_level[1]");
  // Unlike call, a field lookup does not throw: an index past the end and an unknown name both
  // give null.
  EXPECT_EQ(p.field_object("unlocked_level", 2), nullptr);
  EXPECT_EQ(p.field_object("nothing"), nullptr);
}

TEST(FieldPath, ParsesAComponentsFieldWithAnOptionalIndex) {
  struct Case {
    const char* text;
    const char* component;
    const char* field;
    std::optional<std::size_t> index;
  };
  const Case cases[] = {
      {"UIManager.pausepanel", "UIManager", "pausepanel", {}},
      {"LevelSelection.unlocked_level[3]", "LevelSelection", "unlocked_level", 3},
      {"A_1.b2[10]", "A_1", "b2", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = parse_field_path(c.text);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->component, c.component);
    EXPECT_EQ(p->field, c.field);
    // A path without brackets leaves the index empty, which keeps a whole field distinct from one
    // of its entries.
    EXPECT_EQ(p->index, c.index);
  }
  // Plain object names among them: a script falls back to finding the object by name.
  for (const char* other : {"", "pausepanel", "unlocked_level[3]", "shot text", ".field", "A.", "A.b[", "A.b[]",
                            "A.b[x]", "A.b[-1]", "A.b[1]x", "A.b.c", "A.b(1)"})
    EXPECT_FALSE(parse_field_path(other)) << other;
}

TEST(FieldPath, NamesTheObjectOfAPublishedFieldOrSaysWhyNot) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  auto& p = e.create_object("ui").add_component<Published>();
  p.unlocked_level = {e.create_object("unlocked_level[0]"), e.create_object("unlocked_level[1]")};
  EXPECT_EQ(field_path_object(p, *parse_field_path("Published.unlocked_level[1]")), p.unlocked_level[1].get());

  // Each row reaches a different refusal: a reference that was never assigned, a list without an
  // index, an index equal to the list's size of 2, and an unpublished name. The messages are
  // compared in full, so rewording one means changing its row here.
  const struct {
    const char* path;
    const char* why;
  } refused[] = {
      {"Published.pausepanel", "Published.pausepanel names no live object"},
      {"Published.unlocked_level", "Published.unlocked_level is a list of 2: name an entry as Published.unlocked_level[i]"},
      {"Published.unlocked_level[2]", "Published.unlocked_level has 2 entries, none at [2]"},
      {"Published.nothing", "Published publishes no field nothing (published: pausepanel, unlocked_level)"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path);
    std::string why;
    EXPECT_EQ(field_path_object(p, *parse_field_path(r.path), &why), nullptr);
    EXPECT_EQ(why, r.why);
  }

  // Once the object is gone its field names nothing, though the field still holds the reference.
  Object& panel = e.create_object("pausepanel");
  p.pausepanel = panel;
  EXPECT_EQ(field_path_object(p, *parse_field_path("Published.pausepanel")), &panel);
  e.destroy(panel);
  rt.step();
  std::string why;
  EXPECT_EQ(field_path_object(p, *parse_field_path("Published.pausepanel"), &why), nullptr);
  // This is the same message as for a field that was never assigned; callers cannot tell the two
  // cases apart.
  EXPECT_EQ(why, "Published.pausepanel names no live object");
}
