/*
 * Drives the remote settings service on a headless engine whose clock moves only when a test runs
 * frames, so latency, cache expiry and the throttle window can be checked to the frame. A test
 * puts values on the service side with set_remote, starts a fetch, steps until the report lands in
 * a log, then activates and reads. Fetched and activated values are separate stages: the getters
 * go on answering from the activated ones until an activation has been carried out on a later
 * frame. The final test leaves fetching aside and checks how texts become single precision
 * numbers.
 */
#include "platform/engine/headless.h"
#include "platform/services/remote_settings.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A headless engine at 10 frames a second with the service and a log of what it reported.
struct RemoteSettingsFetch : ::testing::Test {
  // Declared before r, which is bound to this runtime's engine while the fixture is being
  // constructed.
  HeadlessRuntime rt{0.1};
  RemoteSettings& r = RemoteSettings::of(rt.engine());
  // Reports in the order they arrive, so back() is the latest fetch to end and the size shows
  // whether one reported twice.
  std::vector<FetchEnd> ends;
  std::vector<bool> activations;

  void fetch(double expiry) {
    r.fetch(expiry, [this](FetchEnd e) { ends.push_back(e); });
  }
  void activate() {
    r.activate([this](bool changed) { activations.push_back(changed); });
  }
  // Fetch ignoring the cache, let it arrive, activate.
  void fetch_and_wait(double expiry = 0) {
    fetch(expiry);
    // The status is pending only until a first fetch has ended; after that it keeps the last
    // result while a new fetch is under way. A later call may therefore leave this wait at once,
    // and the step below then delivers both the fetch and the activation, which needs a latency of
    // zero.
    rt.run_until([&] { return r.info().last_status != LastFetchStatus::pending; }, 5);
    activate();
    rt.step();
  }
};

}  // namespace

TEST_F(RemoteSettingsFetch, AFetchArrivesOnTheFrameAfterItsLatencyNeverInsideTheCall) {
  r.set_remote("gameplay_spin", "true");
  // Falls between the second and third frame: 0.2 s is too early and 0.3 s is the first frame past
  // 0.25 s.
  r.latency = 0.25;
  fetch(0);
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(r.info().last_status, LastFetchStatus::pending);
  rt.step(2);  // 0.2 s
  EXPECT_TRUE(ends.empty());
  rt.step();  // 0.3 s
  ASSERT_EQ(ends, std::vector<FetchEnd>{FetchEnd::completed});
  EXPECT_FALSE(r.get_bool("gameplay_spin"));  // fetched, not yet activated

  activate();
  EXPECT_TRUE(activations.empty());
  EXPECT_FALSE(r.get_bool("gameplay_spin"));
  rt.step();
  EXPECT_EQ(activations, std::vector<bool>{true});
  EXPECT_TRUE(r.get_bool("gameplay_spin"));
}

TEST_F(RemoteSettingsFetch, WithoutLatencyTheReportWaitsForTheNextFrameAndAReportsOwnCallsForTheOneAfter) {
  r.set_remote("k", "1");
  r.fetch(0, [&](FetchEnd) {
    ends.push_back(FetchEnd::completed);
    // Goes through the fixture, so its report is logged as the second entry. Only one entry after
    // the first step shows that a fetch begun during delivery is not answered in that same frame.
    fetch(0);  // started from inside a report
  });
  activate();  // asked in the same breath: activates that fetch
  EXPECT_TRUE(ends.empty());
  rt.step();
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(activations, std::vector<bool>{true});
  EXPECT_TRUE(r.get_bool("k"));
  rt.step();
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(RemoteSettingsFetch, AFetchWithinTheCacheExpiryServesTheCachedValuesWithoutTheNetwork) {
  r.set_remote("cool_time_golf_zel", "30");
  fetch_and_wait();
  ASSERT_EQ(r.get_float("cool_time_golf_zel"), 30.0f);
  const double fetched_at = r.info().last_fetch_time;

  // A new value on the service makes the cache hit visible: 45 would turn up after the activation
  // if the network had been asked.
  r.set_remote("cool_time_golf_zel", "45");
  r.latency = 1;  // a cache hit does not wait for it
  fetch(60);
  rt.step();
  EXPECT_EQ(ends.back(), FetchEnd::completed);
  EXPECT_EQ(r.network_fetches(), 1);
  EXPECT_EQ(r.info().last_fetch_time, fetched_at);
  activate();
  rt.step();
  // The cache holds the values that are already active, so the activation changes nothing and
  // reports false.
  EXPECT_FALSE(activations.back());
  EXPECT_EQ(r.get_float("cool_time_golf_zel"), 30.0f);

  // Expiry zero always goes to the network, and so does any fetch once the cache is older.
  r.latency = 0;
  fetch_and_wait(0);
  EXPECT_EQ(r.network_fetches(), 2);
  EXPECT_EQ(r.get_float("cool_time_golf_zel"), 45.0f);
  r.set_remote("cool_time_golf_zel", "50");
  rt.run_for(61);
  // 61 s have passed since the last network fetch, more than the 60 s this call accepts, so it
  // counts as the third one.
  fetch_and_wait(60);
  EXPECT_EQ(r.network_fetches(), 3);
  EXPECT_EQ(r.get_float("cool_time_golf_zel"), 50.0f);
}

TEST_F(RemoteSettingsFetch, TheSixthFetchInAMinuteIsThrottledAndTheActivatedValuesStay) {
  r.set_remote("golf_zel_rwrd_cancle", "TRUE");
  // All five start at time 0 and fill the window, and each still gets a report of its own.
  for (int i = 0; i < 5; ++i) fetch(0);
  rt.step();
  activate();
  rt.step();
  ASSERT_EQ(ends, std::vector<FetchEnd>(5, FetchEnd::completed));
  ASSERT_TRUE(r.get_bool("golf_zel_rwrd_cancle"));

  r.set_remote("golf_zel_rwrd_cancle", "");
  // Two frames have run, so this brings the clock to about 30.2 s, well inside the minute that
  // began at 0.
  rt.run_for(30);
  fetch(0);
  rt.step();
  EXPECT_EQ(ends.back(), FetchEnd::faulted);
  EXPECT_EQ(r.info().last_status, LastFetchStatus::failure);
  EXPECT_EQ(r.info().failure, FetchFailure::throttled);
  EXPECT_DOUBLE_EQ(r.info().throttled_until, 60);  // the first of the five started at 0
  // A throttled fetch is refused before the network and is not counted.
  EXPECT_EQ(r.network_fetches(), 5);
  activate();
  rt.step();
  EXPECT_FALSE(activations.back());
  EXPECT_TRUE(r.get_bool("golf_zel_rwrd_cancle"));

  // Once the first has left the window the service answers again.
  rt.run_for(31);
  // The clock stands near 61.4 s, past the 60 s at which the throttle ends.
  fetch_and_wait();
  EXPECT_EQ(r.info().last_status, LastFetchStatus::success);
  EXPECT_FALSE(r.get_bool("golf_zel_rwrd_cancle"));
}

TEST_F(RemoteSettingsFetch, FailedAndCanceledFetchesLeaveTheCurrentValues) {
  r.set_remote("gameplay_spin", "on");
  fetch_and_wait();
  const double fetched_at = r.info().last_fetch_time;
  r.set_remote("gameplay_spin", "off");

  for (FetchFailure reason : {FetchFailure::error, FetchFailure::invalid}) {
    SCOPED_TRACE(static_cast<int>(reason));
    r.failing = reason;
    fetch(0);
    rt.step();
    EXPECT_EQ(ends.back(), FetchEnd::faulted);
    EXPECT_EQ(r.info().last_status, LastFetchStatus::failure);
    EXPECT_EQ(r.info().failure, reason);
    EXPECT_EQ(r.info().last_fetch_time, fetched_at);
    // A failed fetch leaves nothing new to activate, so the report is false and the value stays
    // "on".
    activate();
    rt.step();
    EXPECT_FALSE(activations.back());
    EXPECT_TRUE(r.get_bool("gameplay_spin"));
  }

  r.failing = FetchFailure::none;
  // Long enough that the fetch is still in flight one frame later, when it is canceled.
  r.latency = 10;
  fetch(0);
  rt.step();
  r.cancel_fetches();
  EXPECT_EQ(ends.back(), FetchEnd::faulted);  // the cancel reports on the next frame
  rt.step();
  EXPECT_EQ(ends.back(), FetchEnd::canceled);
  // Runs past the 10 s latency, when the fetch would have reported and brought in "off" had the
  // cancel left it waiting.
  rt.run_for(11);
  activate();
  rt.step();
  // One completed, two faulted and one canceled.
  EXPECT_EQ(ends.size(), 4u);  // the canceled fetch never reports again
  EXPECT_FALSE(activations.back());
  EXPECT_TRUE(r.get_bool("gameplay_spin"));
}

TEST_F(RemoteSettingsFetch, FetchInfoFollowsTheLastFinishedFetch) {
  EXPECT_EQ(r.info().last_status, LastFetchStatus::no_fetch_yet);
  r.latency = 0.25;
  fetch(0);
  EXPECT_EQ(r.info().last_status, LastFetchStatus::pending);
  rt.step(3);
  EXPECT_EQ(r.info().last_status, LastFetchStatus::success);
  EXPECT_NEAR(r.info().last_fetch_time, 0.3, 1e-9);  // when it arrived

  r.failing = FetchFailure::error;
  fetch(0);
  EXPECT_EQ(r.info().last_status, LastFetchStatus::success);  // until the next one has ended
  // Started at 0.3 s with 0.25 s of latency, the fetch is due at 0.55 s and ends on the frame at
  // 0.6 s.
  rt.step(3);
  EXPECT_EQ(r.info().last_status, LastFetchStatus::failure);
  EXPECT_EQ(r.info().failure, FetchFailure::error);
  EXPECT_NEAR(r.info().last_fetch_time, 0.3, 1e-9);
}

TEST_F(RemoteSettingsFetch, TheDependencyCheckReportsTheStatusSetOnTheServiceOnTheNextFrame) {
  std::vector<int> statuses;
  r.check_dependencies([&](int s) { statuses.push_back(s); });
  r.dependency_status = 2;
  r.check_dependencies([&](int s) { statuses.push_back(s); });
  EXPECT_TRUE(statuses.empty());
  rt.step();
  EXPECT_EQ(statuses, (std::vector<int>{2, 2}));  // read when the answer arrives
  r.dependency_status = 0;
  r.check_dependencies([&](int s) { statuses.push_back(s); });
  rt.step();
  EXPECT_EQ(statuses.back(), 0);
}

TEST(RemoteSettings, NumbersKeptInSinglePrecision) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // The largest float is about 3.4e38, so 3e38 is kept while 1e40 gives no value instead of
  // infinity. The comparison is exact, so "0.1" has to come out as the very float 0.1f.
  const Case cases[] = {{"30", 30.0f},   {"0", 0.0f},   {"2.5", 2.5f}, {"0.1", 0.1f}, {"-4", -4.0f},
                        {"1e40", {}},    {"-1e40", {}}, {"3e38", 3e38f}, {"NaN", {}}, {"nan", {}},
                        {"inf", {}},     {"", {}},      {"3,5", {}},   {"thirty", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RemoteSettings::parse_float(c.text), c.value);
  }
  HeadlessRuntime rt;
  RemoteSettings& r = RemoteSettings::of(rt.engine());
  // Written straight into the activated values, so no fetch or frame is needed. The same text then
  // reads as a double but has no float value.
  r.set_activated("cool_time_golf_zel", "1e40");
  EXPECT_EQ(r.get_number("cool_time_golf_zel"), 1e40);
  EXPECT_FALSE(r.get_float("cool_time_golf_zel"));
  EXPECT_FALSE(r.get_float("absent"));
}
