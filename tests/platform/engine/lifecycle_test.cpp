/*
 * Steps a headless engine frame by frame and checks when components are woken, enabled, started,
 * updated, disabled and destroyed. Recorder components append to a shared journal whose order is
 * compared, while Probe components count their hooks in a shared map. Both are globals that
 * outlive the engine, so each fixture clears the one it uses in SetUp. The last part is a
 * parameterised table: a Killer destroys a target from one of its hooks, a delayed call or a task
 * while the test destroys the same target directly, and the counts show whether teardown happened
 * exactly once.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Entries read "id.hook" in call order, so comparing the whole vector checks both which hooks ran
// and their sequence.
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

// Fails on each update, so the number of logged errors equals the number of frames stepped.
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
    // The Ref reads false until it is assigned below, which limits the spawning to one object
    // however many frames run.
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
  // Bound to rt's engine, so rt has to be declared first: members are initialised in declaration
  // order.
  Engine& e = rt.engine();
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  auto& o = e.create_object("a");
  o.add_component<Recorder>("a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.on_enable"}));
  journal.clear();
  rt.set_frame_step(0.02);  // exactly one fixed step per frame
  rt.step();
  // start comes before the first fixed_update, although awake and on_enable already ran inside
  // add_component.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.fixed_update", "a.update", "a.late_update"}));
  journal.clear();
  e.destroy(o);
  EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
  rt.step();
  // The doomed object still gets a full frame of updates, and teardown follows late_update. There
  // is no second a.start, since start runs once.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.fixed_update", "a.update", "a.late_update", "a.on_disable",
                                               "a.on_destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstShownAndHidingDisables) {
  auto& o = e.create_object("panel");
  // The parent is hidden before the child gets its component; otherwise awake would run inside
  // add_component, as in the test above.
  o.set_active(false);
  auto& child = e.create_object("child", &o);
  child.add_component<Recorder>("c");
  rt.step();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.active_in_hierarchy());
  // Only the ancestor hides the child. Its own flag stays true, which is why showing the panel is
  // enough to wake it.
  EXPECT_TRUE(child.active_self());
  o.set_active(true);
  // Showing the parent wakes and enables the component inside the call, with no frame step in
  // between.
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
  // The new component is woken during the spawner's update, but its start and updates are held
  // back until the following frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"s.awake", "s.on_enable"}));
  journal.clear();
  rt.step();
  // Must be an ASSERT: a journal that is too short would make the index below read out of bounds.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], "s.start");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "s.update"), journal.end());
}

// Frames learn per type which hooks are left as the base one; a component hidden from the start
// of a type that has its own update still gets it once shown.
class Quiet : public Component {};
// Creation order matters here: the first Counter is made hidden, before any visible Counter or
// Quiet exists. The final numbers follow from the steps: shown runs in 3 + 2 + 1 = 6 frames, late
// only in the last 2 + 1 = 3.
TEST_F(LifecycleTest, HiddenComponentsAreUpdatedOnceShownWhateverOtherTypesLack) {
  auto& panel = e.create_object("panel");
  panel.set_active(false);
  auto& late = e.create_object("late", &panel).add_component<Counter>();
  e.create_object("hidden quiet", &panel).add_component<Quiet>();
  e.create_object("quiet").add_component<Quiet>();
  auto& shown = e.create_object("shown").add_component<Counter>();
  rt.step(3);
  EXPECT_EQ(shown.updates, 3);
  EXPECT_EQ(late.updates, 0);
  panel.set_active(true);
  rt.step(2);
  EXPECT_EQ(late.updates, 2);
  auto& more = e.create_object("more quiet").add_component<Quiet>();
  (void)more;
  rt.step();
  EXPECT_EQ(shown.updates, 6);
  EXPECT_EQ(late.updates, 3);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedWithTheComponentNameAndTheFrameGoesOn) {
  e.create_object("bad").add_component<Thrower>();
  auto& good = e.create_object("good").add_component<Counter>();
  rt.step(2);
  // The good component is created after the throwing one, so two updates show that each frame
  // carried on past the exception.
  EXPECT_EQ(good.updates, 2);
  EXPECT_EQ(log::count_containing("Thrower.update: content mistake", log::Level::error), 2u);
}

TEST_F(LifecycleTest, RefsReadAbsentAfterDestructionAndThrowWhenUsed) {
  auto& o = e.create_object("ball");
  auto& c = o.add_component<Counter>();
  Ref<Object> ro = o;
  Ref<Counter> rc = c;
  // A handle to a derived component converts to a handle to its base and tracks the same instance.
  Ref<Component> rbase = rc;
  EXPECT_EQ(rc.get(), &c);
  EXPECT_EQ(rbase.get(), &c);
  e.destroy(o);
  EXPECT_TRUE(ro) << "still alive until the end of the frame";
  rt.step();
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rbase);
  // Testing an absent Ref is harmless, but reaching through it throws instead of touching freed
  // memory.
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
  // Drops the awake and on_enable entries, leaving only what the destruction causes.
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
  // The delay is bracketed from both sides: after 0.45 s the parent is still there, and after 0.55
  // s it is gone. The child was never named in the call and goes with its parent.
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
  // Lookups skip inactive objects unless the extra argument is true; the same holds for the
  // lookups by type below.
  EXPECT_EQ(e.find("Hidden"), nullptr);
  EXPECT_EQ(e.find("Hidden", true), &b);
  // Two objects carry this tag, and the one created first is returned.
  EXPECT_EQ(e.find_with_tag("position"), &a);
  EXPECT_EQ(e.find_objects_with_tag("position").size(), 2u);
  EXPECT_EQ(e.find_object_of_type<Counter>(), nullptr);
  EXPECT_NE(e.find_object_of_type<Counter>(true), nullptr);
  // The lookup by type name counts the component even though its object is hidden.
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
  // The trail was given no position of its own, so its world position equals that of the
  // instance's root.
  EXPECT_EQ(two.transform().child(0)->position(), Vec3(4, 0, 0));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "t.awake"), 2);
}

// ---------------------------------------------------------------- destruction from hooks
//
// A component's hook destroys something while that target is destroyed by other means in the same
// frame, or the frame after. Whatever the order, each component is torn down once, nothing is
// freed twice (the asan build runs this table), and the survivors go on as before.

enum class Source { on_disable, on_destroy, awake, start, delayed_call, task };
// name_of uses the enumerator's value as an index into its string table, so a change of order here
// needs the same change there.
enum class Target { other_object, other_component, own_object, itself, parent };
enum class When { same_frame, next_frame };

struct Tally {
  int awake = 0, enable = 0, start = 0, updates = 0, disable = 0, destroy = 0;
};
// Keyed by probe id and kept outside the components, so the counts can still be read after a
// component has been freed.
std::map<std::string, Tally> tallies;

class Probe : public Component {
 public:
  explicit Probe(std::string id) : id_(std::move(id)) {}
  void awake() override { ++tally().awake; }
  void on_enable() override { ++tally().enable; }
  void start() override { ++tally().start; }
  void update() override { ++tally().updates; }
  void on_disable() override { ++tally().disable; }
  void on_destroy() override { ++tally().destroy; }

 protected:
  // operator[] adds a zeroed Tally the first time an id is seen, so ids need no registration.
  Tally& tally() { return tallies[id_]; }

 private:
  std::string id_;
};

// A Probe that destroys its target from the one place chosen by source_. Each overridden hook
// counts itself through Probe first, so the tally is right even when the kill affects this very
// component.
class Killer : public Probe {
 public:
  Killer(Source source, Target target, std::function<void()> destroy_other)
      : Probe("killer"), source_(source), target_(target), destroy_other_(std::move(destroy_other)) {}
  void awake() override {
    Probe::awake();
    if (source_ == Source::awake) kill();
  }
  void start() override {
    Probe::start();
    if (source_ == Source::start) kill();
  }
  void on_disable() override {
    Probe::on_disable();
    if (source_ == Source::on_disable) kill();
  }
  void on_destroy() override {
    Probe::on_destroy();
    if (source_ == Source::on_destroy) kill();
  }
  // Sets up the delayed call or task that kills in the next frame.
  void arm() {
    // For the hook sources neither line matches and arming does nothing, so the test can call it
    // in each case.
    if (source_ == Source::delayed_call) invoke(&Killer::kill, 0, "kill");
    if (source_ == Source::task) start_task(kill_next_frame());
  }
  void kill() {
    switch (target_) {
      case Target::own_object: engine().destroy(object()); break;
      case Target::itself: engine().destroy(*this); break;
      case Target::parent:
        // An object at the root has no parent, and then nothing is destroyed.
        if (Object* p = object().parent()) engine().destroy(*p);
        break;
      // Covers other_object and other_component, which lie outside the killer's own tree and are
      // reached through the callback given at construction.
      default: destroy_other_();
    }
  }

 private:
  Task kill_next_frame() {
    // start_task runs the body at once up to its first wait. Without this line the kill would
    // happen inside arm() and not in a later frame.
    co_await next_frame();
    kill();
  }
  Source source_;
  Target target_;
  std::function<void()> destroy_other_;
};

const char* name_of(Source s) {
  // Indexed by the enumerator's value, so the entries must stay in the order of Source. They
  // become part of test names, which may hold only letters, digits and underscores.
  static const char* names[] = {"OnDisable", "OnDestroy", "Awake", "Start", "DelayedCall", "Task"};
  return names[static_cast<int>(s)];
}
const char* name_of(Target t) {
  // Must stay in the order of Target.
  static const char* names[] = {"AnObject", "AnotherObjectsComponent", "ItsOwnObject", "Itself", "ItsParent"};
  return names[static_cast<int>(t)];
}

class DestroyFromHooks : public testing::TestWithParam<std::tuple<Source, Target, When>> {
 protected:
  void SetUp() override {
    tallies.clear();
    log::clear_captured();
  }
  HeadlessRuntime rt;
  Engine& e = rt.engine();
};

// Builds a small scene, lets the killer and the test both ask for the same destruction, then
// compares each probe's tally with what should have survived.
TEST_P(DestroyFromHooks, EachComponentIsTornDownOnceAndSurvivorsGoOn) {
  const auto [source, target, when] = GetParam();
  // P holds K (the killer and a sibling k2); X holds x and y; B is a bystander.
  Object& P = e.create_object("P");
  P.add_component<Probe>("p");
  Object& X = e.create_object("X");
  X.add_component<Probe>("x");
  Ref<Component> y = X.add_component<Probe>("y");
  e.create_object("B").add_component<Probe>("b");
  Ref<Object> rX = X;
  // Holds the Refs by value and looks them up when called. The killer may run this after the
  // target has been freed, in which case get() gives null and nothing is destroyed twice.
  auto destroy_other = [this, target, rX, y] {
    if (target == Target::other_object) {
      if (Object* o = rX.get()) e.destroy(*o);
    } else if (Component* c = y.get()) {
      e.destroy(*c);
    }
  };
  Ref<Object> K;
  Ref<Killer> killer;
  auto make_killer = [&] {
    Object& k = e.create_object("K", &P);
    // Shares the killer's object, which shows whether destroying only the killer leaves its
    // sibling alone.
    k.add_component<Probe>("k2");
    K = k;
    killer = k.add_component<Killer>(source, target, destroy_other);
  };
  // awake and start run once, soon after creation. For those sources the killer has to be created
  // in the kill frame itself; for the others it exists beforehand and has already lived through
  // one ordinary frame.
  const bool made_in_kill_frame = source == Source::awake || source == Source::start;
  if (!made_in_kill_frame) make_killer();
  rt.step();

  // The kill frame: the killer's hook runs in it, and the target's own destruction is asked for in
  // it too, or in the frame after.
  if (made_in_kill_frame) make_killer();
  if (killer) killer->arm();
  // Destroying K is what runs its on_disable and on_destroy; it goes into the queue first, so its
  // hooks run before the target's own destruction.
  if (source == Source::on_disable || source == Source::on_destroy) e.destroy(*K);
  // Only one of target_object and target_component is set, depending on the kind of target. The
  // other stays an empty Ref, which destroy_target skips and the later check accepts as absent.
  Ref<Object> target_object = target == Target::other_object ? rX
                              : target == Target::own_object ? K
                              : target == Target::parent     ? Ref<Object>(P)
                                                             : Ref<Object>();
  Ref<Component> target_component = target == Target::other_component ? y
                                    : target == Target::itself         ? Ref<Component>(killer)
                                                                       : Ref<Component>();
  // If the hook's destruction has already been carried out, the Ref reads absent and this does
  // nothing. Otherwise the target is queued again, which is the double request being tested.
  auto destroy_target = [&] {
    if (Object* o = target_object.get()) e.destroy(*o);
    if (Component* c = target_component.get()) e.destroy(*c);
  };
  if (when == When::same_frame) destroy_target();
  rt.step();
  if (when == When::next_frame) destroy_target();
  // Gives a destruction asked for in the following frame time to finish, plus one more frame in
  // which leftovers would show.
  rt.step(2);

  EXPECT_FALSE(target_object) << "the target is gone";
  EXPECT_FALSE(target_component) << "the target is gone";
  // Who is destroyed: the target, with what it holds, and K when K's destruction was the source.
  const bool P_gone = target == Target::parent;
  // K goes when its parent goes, when it is the target, or when destroying it was the trigger. For
  // example, on_destroy with other_object expects k2, killer, x and y gone, with p and b
  // surviving.
  const bool K_gone = P_gone || target == Target::own_object || source == Source::on_disable ||
                      source == Source::on_destroy;
  const bool X_gone = target == Target::other_object;
  const std::map<std::string, bool> gone = {{"p", P_gone},
                                            {"k2", K_gone},
                                            {"killer", K_gone || target == Target::itself},
                                            {"x", X_gone},
                                            {"y", X_gone || target == Target::other_component},
                                            {"b", false}};
  for (const auto& [id, destroyed] : gone) {
    SCOPED_TRACE(id);
    // A reference into a std::map stays valid when entries are added, so t can be used across the
    // step below.
    const Tally& t = tallies[id];
    EXPECT_EQ(t.awake, 1);
    EXPECT_EQ(t.destroy, destroyed ? 1 : 0);
    // A component destroyed from its own awake is never enabled, so it is not disabled either.
    EXPECT_EQ(t.enable, id == "killer" && source == Source::awake && target == Target::itself ? 0 : 1);
    // Tying disable to enable covers the exception above: a killer that destroys itself in awake
    // has 0 of both, other destroyed components have 1 of both.
    EXPECT_EQ(t.disable, destroyed ? t.enable : 0);
    if (!destroyed) {
      EXPECT_EQ(t.start, 1);
      // Read afresh for each survivor, because each pass through this loop steps the engine by
      // another frame.
      const int before = t.updates;
      rt.step();
      EXPECT_EQ(tallies[id].updates, before + 1) << "a survivor keeps its updates";
    }
  }
  EXPECT_EQ(log::count_containing("", log::Level::error), 0u);
}

// Runs all 6 x 5 x 2 = 60 combinations.
INSTANTIATE_TEST_SUITE_P(Lifecycle, DestroyFromHooks,
                         testing::Combine(testing::Values(Source::on_disable, Source::on_destroy, Source::awake,
                                                          Source::start, Source::delayed_call, Source::task),
                                          testing::Values(Target::other_object, Target::other_component,
                                                          Target::own_object, Target::itself, Target::parent),
                                          testing::Values(When::same_frame, When::next_frame)),
                         [](const auto& info) {
                           // Test names must be unique, so all three parameters go in, for example
                           // FromOnDestroyDestroyItsParentSameFrame.
                           return std::string("From") + name_of(std::get<0>(info.param)) + "Destroy" +
                                  name_of(std::get<1>(info.param)) +
                                  (std::get<2>(info.param) == When::same_frame ? "SameFrame" : "NextFrame");
                         });

}  // namespace
