/*
 * Loads scenes from a five-entry build list and checks when the switch happens, what survives it
 * and how failures are reported. load_scene only files a request that is carried out as the frame
 * ends, load_scene_now builds the scene inside the call, and load_scene_async spreads the load
 * over time and can be held back before activation. The tests therefore step the runtime after the
 * first and third kind before looking at the active scene.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Counter : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

// Requests a load, then goes on with the rest of its update.
class Loader : public Component {
 public:
  bool after_request = false;
  void update() override {
    engine().load_scene("gameplay");
    after_request = true;
  }
};

class ScenesTest : public testing::Test {
 protected:
  void SetUp() override {
    log::clear_captured();
    // A scene's position here is its build index, from 0 for "first" to 4 for "gameplay"; the
    // tests use these numbers directly.
    e.set_build_list({{"first", [](Engine& en) { en.create_object("first-object").add_component<Loader>(); }},
                      {"initilize", [](Engine& en) { en.create_object("init-object"); }},
                      {"splashscreen", {}},
                      {"main menu", [](Engine& en) { en.create_object("menu"); }},
                      {"gameplay", [](Engine& en) { en.create_object("course").add_component<Counter>(); }}});
  }
  HeadlessRuntime rt;
  Engine& e = rt.engine();
};

TEST_F(ScenesTest, LoadTakesEffectAfterTheFrameAndTheRequesterFinishes) {
  e.load_scene_now(0);
  EXPECT_EQ(e.active_scene_name(), "first");
  Loader* loader = e.find_object_of_type<Loader>();
  ASSERT_NE(loader, nullptr);
  // The raw pointer dangles once its scene is unloaded, so the check after the step goes through a
  // Ref.
  Ref<Loader> ref = loader;
  rt.step();
  EXPECT_EQ(e.active_scene_name(), "gameplay");
  EXPECT_EQ(e.active_scene_index(), 4);
  EXPECT_FALSE(ref) << "the first scene's objects are gone";
  EXPECT_EQ(e.find("first-object"), nullptr);
  EXPECT_NE(e.find("course"), nullptr);
}

TEST_F(ScenesTest, BuildListByNameAndIndexAndUnknownScenesAreRefused) {
  EXPECT_EQ(e.scene_index("main menu"), 3);
  EXPECT_EQ(e.scene_index("gameplay"), 4);
  EXPECT_TRUE(e.load_scene(3));
  rt.step();
  EXPECT_EQ(e.active_scene_name(), "main menu");
  EXPECT_FALSE(e.load_scene("nowhere"));
  // The valid indices are 0 to 4, so 5 is the first one past the end. A refused load leaves the
  // active scene in place.
  EXPECT_FALSE(e.load_scene(5));
  rt.step();
  EXPECT_EQ(e.active_scene_name(), "main menu");
  EXPECT_EQ(log::count_containing("'nowhere' couldn't be loaded", log::Level::error), 1u);
}

TEST_F(ScenesTest, ALoadAtOnceTellsTheCallerWhyItFailed) {
  // A copy, so the edited builder takes effect only once the list is set again.
  auto builds = e.build_list();
  builds[3].build = [](Engine& en) {
    en.create_object("menu");
    throw std::runtime_error("no such panel");
  };
  e.set_build_list(builds);
  std::string why;
  EXPECT_FALSE(e.load_scene_now(3, &why));
  EXPECT_EQ(why, "building scene \"main menu\" failed: no such panel");
  EXPECT_EQ(log::count_containing(why, log::Level::error), 1u) << "also logged";
  EXPECT_NE(e.find("menu"), nullptr) << "what was built before the failure stays";
  EXPECT_FALSE(e.load_scene_now(7, &why));
  EXPECT_EQ(why, "no scene with build index 7 (the build list has 5)");
  // Neither failure above keeps the engine from loading another scene.
  EXPECT_TRUE(e.load_scene_now(4, &why));
}

TEST_F(ScenesTest, SurvivorsKeepTheirChildrenAndRefsToTheUnloadedSceneReadAbsent) {
  e.load_scene_now(1);
  auto& manager = e.create_object("GameManager");
  auto& child = e.create_object("part", &manager);
  e.keep_across_loads(child);  // applies to the root
  Ref<Object> init = e.find("init-object");
  ASSERT_TRUE(init);
  e.load_scene(4);
  rt.step();
  // The manager survives because marking its child marked the whole tree, while init-object, left
  // unmarked, goes with its scene.
  EXPECT_TRUE(Ref<Object>(manager));
  EXPECT_EQ(e.find("part"), &child);
  EXPECT_FALSE(init);
  // The mark lasts: a second load spares the manager without another call.
  e.load_scene(3);
  rt.step();
  EXPECT_EQ(e.find("GameManager"), &manager);
}

TEST_F(ScenesTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
  e.load_scene_now(3);
  e.async_load_seconds = 0.5;
  auto load = e.load_scene_async("gameplay");
  ASSERT_TRUE(load);
  // Has to be cleared before time runs, or the scene would activate as soon as loading finished.
  load->allow_scene_activation = false;
  rt.run_for(0.25);
  // Half of the 0.5 s load has passed, so progress lies well between its ends.
  EXPECT_GT(load->progress(), 0.3f);
  EXPECT_LT(load->progress(), 0.9f);
  rt.run_for(1.0);
  // After 1.25 s loading is long over, but progress stays at 0.9 and the old scene remains active
  // until activation is allowed.
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->is_done());
  EXPECT_EQ(e.active_scene_name(), "main menu");
  load->allow_scene_activation = true;
  rt.step();
  EXPECT_TRUE(load->is_done());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(e.active_scene_name(), "gameplay");
}

TEST_F(ScenesTest, ASceneObjectStartsAfterTheWholeSceneIsBuilt) {
  // awake sees objects built after it in the same scene
  struct Finder : Component {
    bool found = false;
    void awake() override { found = engine().find("later") != nullptr; }
  };
  // Finder is added before "later" exists. Its awake can find that object only if waking is put
  // off until the builder returns, unlike in add_component outside a scene build.
  e.set_build_list({{"s", [](Engine& en) {
                       en.create_object("first").add_component<Finder>();
                       en.create_object("later");
                     }}});
  e.load_scene_now(0);
  EXPECT_TRUE(e.find_object_of_type<Finder>()->found);
}

}  // namespace
