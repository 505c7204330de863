// Gameplay cost: a whole headless frame while the ball rolls on the busiest course, against the bare
// physics step of the same course replaying the same rolls, measured in the same run; and the wall
// time of the twenty-level demo.
#include "bench/bench.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "scenes/gameplay_scene.h"
#include "scenes/levels.h"
#include "harness/demo.h"
#include "scripts/play/BallControl.h"

#include <fmt/format.h>

namespace bench {

namespace {

namespace sc = harness;

// The state of the ball just after a strike, to replay the roll on the bare course.
struct Roll {
  platform::Vec3 position{0};
  platform::Vec3 velocity{0};
  platform::Vec3 spin{0};
  std::int64_t steps = 0;  // fixed steps the roll took in the game
};

// The course with the most colliders, leaving out the first (it carries the step tutorial) and
// those that open on a cutscene.
int busiest_course(const game::GameplayContent& content) {
  int best = 1;
  std::size_t most = 0;
  for (int i = 1; i < static_cast<int>(content.levelDatas.size()); ++i) {
    if (i >= 2 && i <= 7) continue;
    platform::HeadlessRuntime rt;
    auto& physics = platform::PhysicsWorld::of(rt.engine());
    rt.engine().instantiate(content.levelDatas[static_cast<std::size_t>(i)].levelPrefab, platform::Vec3(0));
    if (physics.collider_count() > most) {
      most = physics.collider_count();
      best = i;
    }
  }
  return best;
}

struct GameSide {
  double seconds = 0;
  std::int64_t frames = 0;
  std::vector<Roll> rolls;
};

// Plays the course's recorded shots, timing only the frames in which the ball rolls.
void time_game_frames(int level, const std::vector<scenes::Shot>& shots, GameSide& out) {
  sc::Session s;
  if (!s.load_scene(game::kGameplaySceneName) || !s.call(fmt::format("UIManager.levels({})", level))) return;
  auto& e = s.engine();
  for (const scenes::Shot& shot : shots) {
    if (!sc::wait_ready_to_shoot(s) || !s.shoot(shot.heading, shot.power)) return;
    game::BallControl* ball = s.ball();
    if (!ball || !ball->rgBody) return;
    Roll roll{ball->transform().position(), ball->rgBody->velocity(), ball->rgBody->angular_velocity(), 0};
    const std::int64_t steps0 = e.time().fixed_step_count();
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    while (s.ball() && !s.ball_at_rest() && frames < 60 * 30) {
      s.runtime().step();
      ++frames;
    }
    out.seconds += seconds_since(t0);
    out.frames += frames;
    roll.steps = e.time().fixed_step_count() - steps0;
    out.rolls.push_back(roll);
    if (!s.ball() || s.ball()->iscomplete) return;
  }
}

// The same rolls on the course alone, only the physics world stepping: the best time per step of
// `passes` replays.
double bare_step_us(const game::GameplayContent& content, int level, const std::vector<Roll>& rolls, int passes) {
  platform::HeadlessRuntime rt;
  auto& e = rt.engine();
  auto& physics = platform::PhysicsWorld::of(e);
  e.instantiate(content.levelDatas[static_cast<std::size_t>(level)].levelPrefab, platform::Vec3(0));
  platform::Object& ball = e.instantiate(content.Players.front(), content.ballSpawnPos);
  auto* body = ball.get_component<platform::Rigidbody>();
  if (!body) return 0;
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    double seconds = 0;
    std::int64_t steps = 0;
    for (const Roll& r : rolls) {
      ball.transform().set_position(r.position);
      body->set_velocity(r.velocity);
      body->set_angular_velocity(r.spin);
      const auto t0 = std::chrono::steady_clock::now();
      for (std::int64_t i = 0; i < r.steps; ++i) physics.fixed_step(platform::Time::kFixedDelta);
      seconds += seconds_since(t0);
      steps += r.steps;
    }
    if (steps == 0) return 0;
    const double us = seconds * 1e6 / static_cast<double>(steps);
    if (best == 0 || us < best) best = us;
  }
  return best;
}

}  // namespace

void run_gameplay(Report& report, const std::filesystem::path&) {
  platform::log::set_console_enabled(false);
  std::vector<scenes::LevelFile> files;
  std::shared_ptr<const game::GameplayContent> content;
  try {
    files = scenes::read_level_files();
    content = game::shipped_gameplay_content();
  } catch (const std::exception& e) {
    fmt::print(stderr, "gameplay bench: {}\n", e.what());
    return;
  }

  const int level = busiest_course(*content);
  // The recorded way round; a full-power drive when there is none yet keeps the ball rolling too.
  std::vector<scenes::Shot> shots = files[static_cast<std::size_t>(level)].solution;
  if (shots.empty()) shots = {{0, 1}, {180, 1}};
  // The machine is shared: each side keeps its best of several runs of the same rolls.
  constexpr int kRepeats = 10;
  double frame_us = 0;
  std::int64_t frames = 0;
  std::vector<Roll> rolls;
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    GameSide game;
    time_game_frames(level, shots, game);
    if (game.frames == 0) continue;
    const double us = game.seconds * 1e6 / static_cast<double>(game.frames);
    if (frame_us == 0 || us < frame_us) frame_us = us;
    frames += game.frames;
    if (rolls.empty()) rolls = game.rolls;
  }
  const double step_us = rolls.empty() ? 0 : bare_step_us(*content, level, rolls, kRepeats);
  if (frame_us > 0 && step_us > 0) {
    report.add("gameplay.frames_per_s_rolling", 1e6 / frame_us, "frames/s");
    report.add("gameplay.bare_steps_per_s", 1e6 / step_us, "steps/s");
    report.add("gameplay.frame_vs_bare_step", frame_us / step_us, "ratio");
    report.add("gameplay.rolling_frames_measured", static_cast<double>(frames), "frames");
  } else {
    fmt::print(stderr, "gameplay bench: no roll was measured on level {}\n", level + 1);
  }

  const auto t0 = std::chrono::steady_clock::now();
  sc::DemoResult demo;
  {
    sc::Session s;
    demo = sc::play_demo(s, files, [](const std::string&) {});
  }
  report.add("gameplay.demo_wall_s", seconds_since(t0), "s");
  int completed = 0;
  for (const auto& l : demo.levels) completed += l.completed ? 1 : 0;
  report.add("gameplay.demo_levels_completed", completed, "levels");
  report.add("gameplay.demo_game_s", demo.game_seconds, "s");
}

}  // namespace bench
