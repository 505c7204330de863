// The soak's random player on the real game: the same seed plays the same run, and what it counts
// as crashes and as soft locks, with faults planted in the gameplay scene.
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "scenes/build_list.h"
#include "scenes/gameplay_scene.h"
#include "scenes/levels.h"
#include "harness/soak.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/GameManager.h"
#include "scripts/screens/UIManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace sc = harness;

// The game's own scenes, with `extra` built into every gameplay scene after the game's objects.
sc::SessionOptions gameplay_with(std::function<void(platform::Engine&)> extra) {
  sc::SessionOptions o;
  o.build_list = [extra](platform::Engine& e) {
    game::install_build_list(e);
    auto list = e.build_list();
    auto& gameplay = list.at(game::kGameplaySceneIndex);
    gameplay.build = [build = gameplay.build, extra](platform::Engine& en) {
      build(en);
      extra(en);
    };
    e.set_build_list(std::move(list));
  };
  return o;
}

struct SoakRun {
  sc::SoakResult result;
  std::vector<std::string> lines;
};

SoakRun soak(int plays, std::uint64_t seed, sc::SessionOptions session_options = {}) {
  platform::log::set_console_enabled(false);
  SoakRun run;
  sc::SoakOptions o;
  o.plays = plays;
  o.seed = seed;
  o.levels = scenes::read_level_files();
  o.trace = true;
  o.line = [&run](const std::string& l) { run.lines.push_back(l); };
  sc::Session s(std::move(session_options));
  run.result = sc::run_soak(s, o);
  return run;
}

std::size_t lines_with(const SoakRun& run, std::string_view text) {
  std::size_t n = 0;
  for (const auto& l : run.lines) n += l.find(text) != std::string::npos;
  return n;
}

TEST(Soak, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
  const SoakRun a = soak(6, 7);
  const SoakRun b = soak(6, 7);
  const SoakRun c = soak(6, 8);
  EXPECT_EQ(a.result.plays, 6);
  EXPECT_TRUE(a.result.ok()) << sc::soak_summary(a.result);
  EXPECT_GT(a.result.shots, 0);
  EXPECT_GT(lines_with(a, " tap "), 0u) << "buttons were pressed";
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.result.shots, b.result.shots);
  EXPECT_EQ(a.result.game_seconds, b.result.game_seconds);
  EXPECT_NE(a.lines, c.lines);
}

// Throws from its first frame; one is built with every gameplay scene.
class Faulty : public platform::Component {
 public:
  void start() override { throw std::runtime_error("planted fault"); }
};

// Writes an error line of its own each time it starts, as the ad manager does by design.
class Grumbler : public platform::Component {
 public:
  void start() override { platform::log::error("Grumbler says: no fill"); }
};

TEST(Soak, AHookExceptionIsACrashAndAComponentsOwnErrorLineIsNot) {
  const SoakRun quiet = soak(2, 3, gameplay_with([](platform::Engine& e) {
                           e.create_object("grumbler").add_component<Grumbler>();
                         }));
  EXPECT_EQ(quiet.result.crashes, 0);
  EXPECT_GT(lines_with(quiet, "error line: Grumbler says: no fill"), 0u) << "the line was written and seen";

  const SoakRun faulty = soak(2, 3, gameplay_with([](platform::Engine& e) {
                            e.create_object("faulty").add_component<Faulty>();
                          }));
  ASSERT_GE(faulty.result.crashes, 1);
  EXPECT_FALSE(faulty.result.ok());
  ASSERT_FALSE(faulty.result.crash_lines.empty());
  for (const auto& l : faulty.result.crash_lines) EXPECT_EQ(l, "Faulty.start: planted fault");
  // One gameplay scene built, one crash: each is counted once.
  EXPECT_EQ(static_cast<std::size_t>(faulty.result.crashes), lines_with(faulty, "crash: Faulty.start"));
}

// Takes the aim layer away whenever a level is in play: the ball rests but cannot be struck.
class AimThief : public platform::Component {
 public:
  void late_update() override {
    const auto* gm = game::GameManager::singleton.get();
    if (gm && gm->gameStatus == game::GameStatus::Playing)
      if (auto* ui = game::UIManager::instance.get(); ui && ui->input) ui->input->set_active(false);
  }
};

// Keeps the ball rolling along the tee's line for ever.
class Pusher : public platform::Component {
 public:
  void fixed_update() override {
    const auto* gm = game::GameManager::singleton.get();
    auto* ball = game::BallControl::instance.get();
    if (gm && gm->gameStatus == game::GameStatus::Playing && ball && ball->rgBody) {
      ball->rgBody->set_velocity({0, 0, 0.5f});
      ball->transform().set_position(scenes::kBallSpawnPos);
    }
  }
};

TEST(Soak, ABallThatCannotBeStruckAgainIsStuckAndReportedWhereItLies) {
  struct Case {
    const char* name;
    std::function<void(platform::Engine&)> plant;
    const char* why;
  };
  const Case cases[] = {
      {"aim layer gone", [](platform::Engine& e) { e.create_object("thief").add_component<AimThief>(); },
       "the aim input, the HUD or the view never came back"},
      {"never at rest", [](platform::Engine& e) { e.create_object("pusher").add_component<Pusher>(); },
       "the ball never came to rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoakRun run = soak(2, 5, gameplay_with(c.plant));
    EXPECT_EQ(run.result.crashes, 0);
    ASSERT_GE(run.result.stuck, 1);
    EXPECT_EQ(run.result.plays, 2) << "the player got out and went on";
    const sc::StuckReport& st = run.result.stuck_reports.front();
    EXPECT_GE(st.level, 0);
    EXPECT_LT(st.level, scenes::kLevelCount);
    EXPECT_EQ(st.scene, game::kGameplaySceneName);
    EXPECT_LT(platform::distance(st.ball, scenes::kBallSpawnPos), 0.05f) << "the ball lies on the tee";
    EXPECT_NE(st.why.find(c.why), std::string::npos) << st.why;
    EXPECT_EQ(lines_with(run, "stuck on level"), static_cast<std::size_t>(run.result.stuck));
  }
}

}  // namespace
