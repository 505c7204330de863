#include "platform/device/log.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string> journal;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void awake() override { note("awake"); }
  void on_enable() override { note("on_enable"); }
  void start() override { note("start"); }
  void fixed_update() override { note("fixed_update"); }
  void update() override { note("update"); }
  void late_update() override { note("late_update"); }
  void on_disable() override { note("on_disable"); }
  void on_destroy() override { note("on_destroy"); }

 private:
  void note(const char* hook) { journal.push_back(id_ + "." + hook); }
  std::string id_;
};

class Thrower : public Component {
 public:
  void update() override { throw std::runtime_error("content mistake"); }
};

class Counter : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

// Creates a child object from inside update, once.
class Spawner : public Component {
 public:
  Ref<Object> spawned;
  void update() override {
    if (spawned) return;
    auto& o = engine().create_object("spawned");
    o.add_component<Recorder>("s");
    spawned = o;
  }
};

class LifecycleTest : public testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    log::clear_captured();
  }
  HeadlessRuntime rt;
  Engine& e = rt.engine();
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  auto& o = e.create_object("a");
  o.add_component<Recorder>("a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.on_enable"}));
  journal.clear();
  rt.set_frame_step(0.02);  // exactly one fixed step per frame
  rt.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.fixed_update", "a.update", "a.late_update"}));
  journal.clear();
  e.destroy(o);
  EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
  rt.step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.fixed_update", "a.update", "a.late_update", "a.on_disable",
                                               "a.on_destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstShownAndHidingDisables) {
  auto& o = e.create_object("panel");
  o.set_active(false);
  auto& child = e.create_object("child", &o);
  child.add_component<Recorder>("c");
  rt.step();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.active_in_hierarchy());
  EXPECT_TRUE(child.active_self());
  o.set_active(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.on_enable"}));
  journal.clear();
  o.set_active(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.on_disable"}));
  journal.clear();
  rt.step();
  EXPECT_TRUE(journal.empty()) << "hidden components get no updates";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButIsAwake) {
  auto& c = e.create_object("o").add_component<Counter>();
  c.set_enabled(false);
  rt.step(3);
  EXPECT_EQ(c.updates, 0);
  c.set_enabled(true);
  rt.step(3);
  EXPECT_EQ(c.updates, 3);
}

TEST_F(LifecycleTest, ObjectsMadeDuringAHookStartAtOnceButUpdateNextFrame) {
  auto& spawner = e.create_object("spawner").add_component<Spawner>();
  rt.step();
  ASSERT_TRUE(spawner.spawned);
  EXPECT_EQ(journal, (std::vector<std::string>{"s.awake", "s.on_enable"}));
  journal.clear();
  rt.step();
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], "s.start");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "s.update"), journal.end());
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedWithTheComponentNameAndTheFrameGoesOn) {
  e.create_object("bad").add_component<Thrower>();
  auto& good = e.create_object("good").add_component<Counter>();
  rt.step(2);
  EXPECT_EQ(good.updates, 2);
  EXPECT_EQ(log::count_containing("Thrower.update: content mistake", log::Level::error), 2u);
}

TEST_F(LifecycleTest, RefsReadAbsentAfterDestructionAndThrowWhenUsed) {
  auto& o = e.create_object("ball");
  auto& c = o.add_component<Counter>();
  Ref<Object> ro = o;
  Ref<Counter> rc = c;
  Ref<Component> rbase = rc;
  EXPECT_EQ(rc.get(), &c);
  EXPECT_EQ(rbase.get(), &c);
  e.destroy(o);
  EXPECT_TRUE(ro) << "still alive until the end of the frame";
  rt.step();
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rbase);
  EXPECT_THROW((void)rc->updates, MissingReference);
  // a new object in the freed slot does not revive the old handle
  auto& again = e.create_object("again");
  again.add_component<Counter>();
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  auto& o = e.create_object("o");
  auto& c = o.add_component<Recorder>("r");
  Ref<Recorder> rc = c;
  journal.clear();
  e.destroy(c);
  EXPECT_EQ(o.get_component<Recorder>(), nullptr) << "a component queued for destruction is no longer found";
  rt.step();
  EXPECT_FALSE(rc);
  EXPECT_TRUE(Ref<Object>(o));
  EXPECT_EQ(journal.back(), "r.on_destroy");
}

TEST_F(LifecycleTest, DelayedDestroyAndDestroyOfAParentTakesChildren) {
  auto& parent = e.create_object("parent");
  auto& child = e.create_object("child", &parent);
  Ref<Object> rp = parent, rc = child;
  e.destroy(parent, 0.5);
  rt.run_for(0.45);
  EXPECT_TRUE(rp);
  rt.run_for(0.1);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
  auto& a = e.create_object("Hole");
  a.set_tag("position");
  auto& b = e.create_object("Hidden");
  b.add_component<Counter>();
  b.set_active(false);
  auto& c = e.create_object("Second");
  c.set_tag("position");
  EXPECT_EQ(e.find("Hole"), &a);
  EXPECT_EQ(e.find("Hidden"), nullptr);
  EXPECT_EQ(e.find("Hidden", true), &b);
  EXPECT_EQ(e.find_with_tag("position"), &a);
  EXPECT_EQ(e.find_objects_with_tag("position").size(), 2u);
  EXPECT_EQ(e.find_object_of_type<Counter>(), nullptr);
  EXPECT_NE(e.find_object_of_type<Counter>(true), nullptr);
  EXPECT_EQ(e.find_components("Counter").size(), 1u);
}

TEST_F(LifecycleTest, InstancingATemplateBuildsAFreshTreeEachTime) {
  Template ball{"ball", [](Engine& en) -> Object& {
                  auto& root = en.create_object("ball");
                  root.set_tag("Player");
                  en.create_object("trail", &root).add_component<Recorder>("t");
                  return root;
                }};
  auto& one = e.instantiate(ball, Vec3(1, 2, 3));
  auto& two = e.instantiate(ball, Vec3(4, 0, 0));
  EXPECT_NE(&one, &two);
  EXPECT_EQ(one.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(two.transform().child(0)->position(), Vec3(4, 0, 0));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "t.awake"), 2);
}

}  // namespace
