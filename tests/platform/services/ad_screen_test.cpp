/*
 * Steps a simulated full-screen ad through quarter-second frames and checks when game time stops,
 * when the watched and closed callbacks fire, and when an ad is refused. The fixture takes the
 * screen from a headless engine, and its helper turns both callbacks into strings stamped with the
 * frame count. Order and timing can then be compared together in one vector.
 */
#include "platform/engine/headless.h"
#include "platform/services/ad_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Frames a quarter second apart, so countdowns end on known frames.
struct Screen : ::testing::Test {
  HeadlessRuntime rt{0.25};
  // Taken from rt's engine, so rt has to stay declared above it: members are initialised in
  // declaration order.
  AdScreen& screen = AdScreen::of(rt.engine());
  std::vector<std::string> heard;

  bool open(double seconds, const char* unit = "inter") {
    ShownAd ad;
    ad.service = "test";
    ad.format = "interstitial";
    ad.unit_id = unit;
    ad.seconds = seconds;
    return screen.open(
        ad, [this] { heard.push_back("watched@" + std::to_string(rt.frames_run())); },
        [this](bool watched) {
          heard.push_back(std::string(watched ? "closed watched@" : "closed early@") + std::to_string(rt.frames_run()));
        });
  }
};

}  // namespace

TEST_F(Screen, TimeStopsWhileAnAdShowsAndTheEarlierScaleComesBack) {
  // A scale other than 1 shows that closing restores the earlier value and not a default.
  rt.engine().time().set_time_scale(0.5f);
  rt.step();
  const double scaled = rt.engine().time().time();
  ASSERT_TRUE(open(1.0));
  EXPECT_EQ(rt.engine().time().time_scale(), 0.0f);
  // Three frames use 0.75 of the 1.0 second, so the ad is still up; the fourth ends it.
  rt.step(3);
  EXPECT_TRUE(screen.showing());
  EXPECT_DOUBLE_EQ(rt.engine().time().time(), scaled);  // the game stood still
  rt.step();
  EXPECT_FALSE(screen.showing());
  EXPECT_EQ(rt.engine().time().time_scale(), 0.5f);
  rt.step();
  EXPECT_GT(rt.engine().time().time(), scaled);
}

TEST_F(Screen, TheCountdownIsRealTimeAndTheAdIsWatchedOnceWhenItEnds) {
  ASSERT_TRUE(open(1.0));
  EXPECT_DOUBLE_EQ(screen.remaining(), 1.0);
  rt.step(2);
  EXPECT_DOUBLE_EQ(screen.remaining(), 0.5);
  EXPECT_FALSE(screen.watched());
  EXPECT_TRUE(heard.empty());
  rt.step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"watched@4", "closed watched@4"}));
  EXPECT_EQ(screen.remaining(), 0);
  rt.step(4);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Screen, AnAdWithoutACountdownStillStaysAWholeFrame) {
  rt.step();
  ASSERT_TRUE(open(0));
  // The ad opened after frame 1 is watched in frame 2 and closes in frame 3, not both at once as
  // with a real countdown.
  rt.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"watched@2"}));
  EXPECT_TRUE(screen.showing());
  rt.step();
  EXPECT_EQ(heard.back(), "closed watched@3");
}

TEST_F(Screen, WithoutAutoCloseTheAdWaitsForTheCloseControlWhichMayComeEarly) {
  screen.auto_close = false;
  ASSERT_TRUE(open(0.5));
  rt.step(6);
  EXPECT_EQ(heard, (std::vector<std::string>{"watched@2"}));
  ASSERT_TRUE(screen.showing());
  screen.close();
  EXPECT_EQ(heard.back(), "closed watched@6");
  EXPECT_EQ(rt.engine().time().time_scale(), 1.0f);

  heard.clear();
  ASSERT_TRUE(open(2.0));
  // The frame count runs on from 6, so closing after two more frames is stamped 8.
  rt.step(2);
  screen.close();  // half way: not watched
  rt.step(10);
  EXPECT_EQ(heard, (std::vector<std::string>{"closed early@8"}));
  EXPECT_FALSE(screen.watched());
  screen.close();  // nothing on screen: nothing happens
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Screen, OneAdAtATime) {
  ASSERT_TRUE(open(1.0, "first"));
  EXPECT_FALSE(open(1.0, "second"));
  EXPECT_EQ(screen.showing()->unit_id, "first");
  EXPECT_EQ(screen.opened(), 1u);
  rt.step(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"watched@4", "closed watched@4"}));  // the refused one never calls back
  EXPECT_TRUE(open(1.0, "second"));
}
