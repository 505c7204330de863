// The Loading bar on a small scene of its own: the scene it loads opens once the bar is full and
// the load has finished, whichever comes later.
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "scripts/menus/Loading.h"

#include <gtest/gtest.h>

namespace {

using platform::Engine;

struct BarScene {
  platform::HeadlessRuntime rt;
  Engine& e = rt.engine();
  game::Loading* loading = nullptr;
  platform::Image* bar = nullptr;

  explicit BarScene(double load_seconds, int scene_index = 1) {
    e.async_load_seconds = load_seconds;
    e.set_build_list({{"bar",
                       [this, scene_index](Engine& en) {
                         platform::Object& o = en.create_object("Loading");
                         bar = &en.create_object("fill_bar", &o).add_component<platform::Image>();
                         bar->set_fill_amount(1);
                         loading = &o.add_component<game::Loading>();
                         loading->fill_bar = bar;
                         loading->scene_index = scene_index;
                         loading->waitTime = 3;
                       }},
                      {"target", [](Engine& en) { en.create_object("arrived"); }}});
    e.load_scene_now(0);
  }

  // Real seconds from the bar's start until "target" is active, or -1.
  double opens_after(double timeout = 20) {
    const double from = rt.now();
    if (!rt.run_until([&] { return e.active_scene_name() == "target"; }, timeout)) return -1;
    return rt.now() - from;
  }
};

TEST(LoadingBar, TheSceneOpensWhenTheBarIsFullOrTheLoadIsDoneWhicheverIsLater) {
  struct Case {
    double load_seconds;
    double opens_after;
  };
  // A load quicker than a frame must wait for the bar too: activation is off before the first
  // frame ends.
  for (const Case c : {Case{0, 3}, Case{1, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.load_seconds);
    BarScene s(c.load_seconds);
    EXPECT_NEAR(s.opens_after(), c.opens_after, 0.05);
  }
}

TEST(LoadingBar, TheBarStartsEmptyAndFillsOverItsWaitTimeToExactlyFull) {
  BarScene s(5);
  s.e.time().set_time_scale(0.25f);
  s.rt.step();
  EXPECT_EQ(s.e.time().time_scale(), 1) << "the bar runs at normal speed";
  EXPECT_LT(s.bar->fill_amount(), 0.02f);
  s.rt.run_for(1.5);
  EXPECT_NEAR(s.bar->fill_amount(), 0.5f, 0.02f);
  EXPECT_FALSE(s.loading->operation->allow_scene_activation);
  s.rt.run_for(1.6);
  EXPECT_EQ(s.bar->fill_amount(), 1);
  EXPECT_TRUE(s.loading->operation->allow_scene_activation);
  EXPECT_EQ(s.e.active_scene_name(), "bar");
}

TEST(LoadingBar, ASceneOutsideTheBuildListLeavesTheBarWhereItIs) {
  BarScene s(0, 7);
  s.rt.run_for(4);
  EXPECT_EQ(s.e.active_scene_name(), "bar");
  EXPECT_EQ(s.loading->operation, nullptr);
  EXPECT_EQ(s.bar->fill_amount(), 0);
}

}  // namespace
