#include "harness/solver.h"

#include "scenes/geometry.h"
#include "harness/solution_replay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <random>

namespace harness {

// The solver reads the course data throughout.
using namespace scenes;

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kFar = 1e6f;

bool in_rotated_rect(const Vec2& p, const Vec3& center, const Vec2& half, float yaw_degrees) {
  const float t = -yaw_degrees * platform::kDeg2Rad;
  const Vec2 d{p.x - center.x, p.y - center.z};
  // Back into the shape's own frame (yaw turns +z towards +x).
  const Vec2 local{d.x * std::cos(t) - d.y * std::sin(t), d.x * std::sin(t) + d.y * std::cos(t)};
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y;
}

}  // namespace

CourseDistance::CourseDistance(const scenes::LevelFile& level, float cell) : cell_(cell) {
  const Course& c = level.course;
  Vec2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
  for (const Floor& f : c.floors)
    for (const Vec3& p : f.points) {
      lo = glm::min(lo, Vec2(p.x, p.z));
      hi = glm::max(hi, Vec2(p.x, p.z));
    }
  for (const Hump& h : c.humps) {
    const float r = std::max(h.size.x, h.size.y);
    lo = glm::min(lo, Vec2(h.center.x - r, h.center.z - r));
    hi = glm::max(hi, Vec2(h.center.x + r, h.center.z + r));
  }
  origin_ = lo - Vec2(cell);
  width_ = static_cast<int>(std::ceil((hi.x - lo.x) / cell)) + 3;
  depth_ = static_cast<int>(std::ceil((hi.y - lo.y) / cell)) + 3;
  std::vector<char> open(static_cast<std::size_t>(width_ * depth_), 0);
  const float margin = scenes::kBallRadius;
  for (int j = 0; j < depth_; ++j)
    for (int i = 0; i < width_; ++i) {
      const Vec2 p = origin_ + Vec2((static_cast<float>(i) + 0.5f) * cell, (static_cast<float>(j) + 0.5f) * cell);
      bool walk = false;
      for (const Floor& f : c.floors) walk = walk || contains_xz(f.points, p);
      for (const Hump& h : c.humps) walk = walk || in_rotated_rect(p, h.center, h.size * 0.5f, h.yaw);
      for (const Block& b : c.blocks)
        if (b.center.y - b.size.y * 0.5f < 2 * scenes::kBallRadius &&  // one overhead lets the ball pass
            in_rotated_rect(p, b.center, Vec2(b.size.x, b.size.z) * 0.5f + Vec2(margin), b.yaw)) walk = false;
      for (const Bumper& b : c.bumpers)
        if (glm::length(p - Vec2(b.center.x, b.center.z)) < b.radius + margin) walk = false;
      for (const Destroyer& d : c.destroyers)
        if (in_rotated_rect(p, d.volume.center, Vec2(d.volume.size.x, d.volume.size.z) * 0.5f + Vec2(margin), 0))
          walk = false;
      open[static_cast<std::size_t>(j * width_ + i)] = walk;
    }
  distance_.assign(open.size(), kFar);
  const int ci = static_cast<int>((c.cup.position.x - origin_.x) / cell);
  const int cj = static_cast<int>((c.cup.position.z - origin_.y) / cell);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  if (ci >= 0 && cj >= 0 && ci < width_ && cj < depth_) {
    distance_[static_cast<std::size_t>(cj * width_ + ci)] = 0;
    queue.push({0.0f, cj * width_ + ci});
  }
  while (!queue.empty()) {
    const auto [d, k] = queue.top();
    queue.pop();
    if (d > distance_[static_cast<std::size_t>(k)]) continue;
    const int i = k % width_, j = k / width_;
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        const int ni = i + di, nj = j + dj;
        if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= width_ || nj >= depth_) continue;
        const int nk = nj * width_ + ni;
        if (!open[static_cast<std::size_t>(nk)]) continue;
        const float nd = d + cell * ((di != 0 && dj != 0) ? 1.41421356f : 1.0f);
        if (nd < distance_[static_cast<std::size_t>(nk)]) {
          distance_[static_cast<std::size_t>(nk)] = nd;
          queue.push({nd, nk});
        }
      }
  }
}

float CourseDistance::at(const Vec3& p) const {
  const int i = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
  const int j = static_cast<int>(std::floor((p.z - origin_.y) / cell_));
  // A ball against a wall or a block may lie on a closed cell: take the best one next to it.
  float best = kFar;
  for (int r = 0; r <= 3 && best >= kFar; ++r)
    for (int dj = -r; dj <= r; ++dj)
      for (int di = -r; di <= r; ++di) {
        const int ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= width_ || nj >= depth_) continue;
        best = std::min(best, distance_[static_cast<std::size_t>(nj * width_ + ni)] + static_cast<float>(r) * cell_);
      }
  return best;
}

namespace {

struct Node {
  std::vector<scenes::Shot> shots;
  Vec3 ball{0};
  float distance = kFar;
};

class Search {
 public:
  Search(const scenes::LevelFile& level, int index, const SolveOptions& options)
      : level_(level), index_(index), options_(options), distance_(level) {}

  std::optional<SolveResult> run() {
    const int max_shots = options_.max_shots > 0 ? options_.max_shots : level_.shotCount;
    std::vector<Node> beam;
    if (options_.start.empty()) {
      beam.push_back({{}, scenes::kBallSpawnPos, distance_.at(scenes::kBallSpawnPos)});
    } else {
      const Replay r = play(options_.start);
      if (r.complete() && static_cast<int>(options_.start.size()) <= max_shots)
        return SolveResult{options_.start, evaluations_, 0};
      if (r.error.empty() && r.status == game::GameStatus::Playing && r.shots == static_cast<int>(options_.start.size()))
        beam.push_back({options_.start, r.ball, distance_.at(r.ball)});
    }
    std::optional<SolveResult> fragile;  // found, but holing only with this exact hand
    for (int depth = static_cast<int>(options_.start.size()) + 1; depth <= max_shots && !beam.empty(); ++depth) {
      std::vector<Node> next;
      std::vector<std::vector<scenes::Shot>> wins;
      for (const Node& node : beam) {
        std::vector<Node> tried;
        for (float h : headings(node))
          for (float p : options_.powers)
            if (!done(wins)) try_shot(node, {h, p}, depth, tried, wins);
        if (wins.empty()) refine(node, depth, tried, wins);
        next.insert(next.end(), tried.begin(), tried.end());
        if (!wins.empty()) break;
      }
      if (!wins.empty() && !options_.nudge) return SolveResult{wins.front(), evaluations_, 0};
      if (!wins.empty()) {
        SolveResult found = best_of(wins);
        if (found.robustness >= options_.min_robustness) return found;
        say(fmt::format("level {}: {} shots hole only with {}/8 nudges; looking further", index_ + 1, depth,
                        found.robustness));
        if (!fragile || found.robustness > fragile->robustness) fragile = found;
      }
      beam = pick_beam(next, beam);
      say(fmt::format("level {}: after shot {}: {} tried, best rest {:.2f} units from the cup", index_ + 1, depth,
                      evaluations_, beam.empty() ? kFar : beam.front().distance));
    }
    if (fragile) fragile->evaluations = evaluations_;
    return fragile;
  }

 private:
  void say(const std::string& line) const {
    if (options_.progress) options_.progress(line);
  }

  // Without nudges the first line found will do.
  bool done(const std::vector<std::vector<scenes::Shot>>& wins) const { return !options_.nudge && !wins.empty(); }

  // Every heading of the step; a search that takes the first line found tries first the ones
  // that head the ball along the fairway towards the cup.
  std::vector<float> headings(const Node& from) const {
    std::vector<float> out;
    for (float h = 0; h < 360; h += options_.heading_step) out.push_back(h);
    if (options_.nudge) return out;
    const auto ahead = [&](float h) {
      const float r = h * platform::kDeg2Rad;
      return distance_.at(from.ball + Vec3(std::sin(r), 0, std::cos(r)) * 1.5f);
    };
    std::stable_sort(out.begin(), out.end(), [&](float a, float b) { return ahead(a) < ahead(b); });
    return out;
  }

  Replay play(const std::vector<scenes::Shot>& shots) {
    ++evaluations_;
    return replay_level(index_, shots);
  }

  void try_shot(const Node& from, scenes::Shot shot, int depth, std::vector<Node>& tried,
                std::vector<std::vector<scenes::Shot>>& wins) {
    std::vector<scenes::Shot> shots = from.shots;
    shots.push_back(recorded(shot));
    const Replay r = play(shots);
    if (r.complete()) {
      wins.push_back(shots);
      return;
    }
    if (!r.error.empty() || r.status != game::GameStatus::Playing || r.shots != depth) return;
    tried.push_back({shots, r.ball, distance_.at(r.ball)});
  }

  // Around the shots that came closest, in finer steps.
  void refine(const Node& from, int depth, std::vector<Node>& tried, std::vector<std::vector<scenes::Shot>>& wins) {
    std::vector<Node> best = tried;
    std::sort(best.begin(), best.end(), [](const Node& a, const Node& b) { return a.distance < b.distance; });
    std::vector<Node> picked;
    for (const Node& n : best) {
      if (static_cast<int>(picked.size()) >= options_.refine) break;
      bool near_other = false;
      for (const Node& q : picked) near_other = near_other || platform::distance(q.ball, n.ball) < 0.3f;
      if (!near_other) picked.push_back(n);
    }
    const float hs = options_.heading_step * 0.5f;
    for (const Node& n : picked) {
      const scenes::Shot centre = n.shots.back();
      for (float dh = -hs; dh <= hs + 1e-3f; dh += hs / 3)
        for (float dp = -0.04f; dp <= 0.0401f; dp += 0.01f) {
          if (done(wins)) return;
          if (std::abs(dh) < 1e-3f && std::abs(dp) < 1e-3f) continue;
          const float p = std::clamp(centre.power + dp, 0.05f, 1.0f);
          try_shot(from, {centre.heading + dh, p}, depth, tried, wins);
        }
    }
  }

  std::vector<Node> pick_beam(std::vector<Node> all, const std::vector<Node>& previous) const {
    float before = kFar;
    for (const Node& n : previous) before = std::min(before, n.distance);
    std::sort(all.begin(), all.end(), [](const Node& a, const Node& b) { return a.distance < b.distance; });
    std::vector<Node> out;
    for (const Node& n : all) {
      if (static_cast<int>(out.size()) >= options_.beam) break;
      if (n.distance >= kFar || n.distance >= before) break;
      bool near_other = false;
      for (const Node& q : out) near_other = near_other || platform::distance(q.ball, n.ball) < 0.6f;
      if (!near_other) out.push_back(n);
    }
    return out;
  }

  // The winning line whose last shot still holes when the hand is a little off.
  SolveResult best_of(const std::vector<std::vector<scenes::Shot>>& wins) {
    SolveResult best;
    best.robustness = -1;
    const std::size_t checked = std::min<std::size_t>(wins.size(), 6);
    for (std::size_t w = 0; w < checked; ++w) {
      int held = 0;
      for (float dh : {-0.5f, 0.0f, 0.5f})
        for (float dp : {-0.005f, 0.0f, 0.005f}) {
          if (dh == 0 && dp == 0) continue;
          std::vector<scenes::Shot> shots = wins[w];
          shots.back() = recorded({shots.back().heading + dh, shots.back().power + dp});
          if (play(shots).complete()) ++held;
        }
      if (held > best.robustness) {
        best.shots = wins[w];
        best.robustness = held;
      }
      if (held == 8) break;
    }
    best.evaluations = evaluations_;
    return best;
  }

  const scenes::LevelFile& level_;
  int index_;
  SolveOptions options_;
  CourseDistance distance_;
  int evaluations_ = 0;
};

}  // namespace

std::optional<SolveResult> solve_level(const scenes::LevelFile& level, int index, const SolveOptions& options) {
  return Search(level, index, options).run();
}

std::vector<scenes::Shot> FirstShotGrid::shots() const {
  std::vector<scenes::Shot> out;
  for (float h = 0; h < 360 - 1e-3f; h += heading_step)
    for (float p : powers) out.push_back(recorded({h, p}));
  return out;
}

SolveOptions follow_up_options() {
  SolveOptions o;
  o.heading_step = 15;
  o.powers = {0.35f, 0.55f, 0.7f, 0.85f, 1.0f};
  o.beam = 2;
  o.refine = 2;
  o.nudge = false;
  return o;
}

FirstShotResult after_first_shot(const scenes::LevelFile& level, int index, scenes::Shot first, const SolveOptions& follow_up) {
  FirstShotResult out;
  const Replay r = replay_level(index, {first});
  if (!r.error.empty() || r.shots != 1) {
    out.verdict = FirstShotVerdict::not_played;
    out.error = r.error.empty() ? "the shot was not struck" : r.error;
    return out;
  }
  if (r.complete()) {
    out.verdict = FirstShotVerdict::finishes;
    out.shots = 1;
    return out;
  }
  if (r.status != game::GameStatus::Playing) return out;  // failed: in a destroyer or out of time
  SolveOptions o = follow_up;
  o.start = {first};
  o.max_shots = level.shotCount;
  const auto found = solve_level(level, index, o);
  if (found) {
    out.verdict = FirstShotVerdict::finishes;
    out.shots = static_cast<int>(found->shots.size());
  }
  return out;
}

namespace {

// The heading whose first stretch brings the ball nearest the cup round the walls: the way along
// the fairway as a player sees it from the ball.
float way_ahead(const CourseDistance& distance, const Vec3& ball) {
  float best = 0, best_distance = kFar;
  for (float h = 0; h < 360; h += 5) {
    const float r = h * platform::kDeg2Rad;
    const float d = distance.at(ball + Vec3(std::sin(r), 0, std::cos(r)) * 1.5f);
    if (d < best_distance) {
      best = h;
      best_distance = d;
    }
  }
  return best;
}

class Player {
 public:
  Player(const LevelFile& level, int index, std::uint64_t seed, const PlayerOptions& options)
      : level_(level), index_(index), options_(options), rng_(seed) {}

  PlayerRound run() {
    PlayerRound out;
    Replay now;
    now.status = game::GameStatus::Playing;
    now.ball = kBallSpawnPos;
    for (int k = 0; k < level_.shotCount; ++k) {
      const Shot meant = k == 0 && !level_.solution.empty() ? level_.solution.front() : next_shot(now.ball);
      played_.push_back(thumb(meant));
      now = replay_level(index_, played_);
      out.shots = now.shots;
      if (!now.error.empty()) {
        out.error = now.error;
        return out;
      }
      if (now.complete()) {
        out.finished = true;
        return out;
      }
      if (now.status != game::GameStatus::Playing) return out;  // into a destroyer or out of time
    }
    return out;
  }

 private:
  Shot thumb(Shot meant) {
    std::normal_distribution<float> heading(0, options_.thumb.heading_sd), power(0, options_.thumb.power_sd);
    const float h = meant.heading + heading(rng_);
    const float p = std::clamp(meant.power * (1 + power(rng_)), 0.05f, 1.0f);
    return recorded({h, p});
  }

  // From where the ball lies: the plan's next shot when the rest of the plan still holes, else the fan's shot that
  // holes or leaves the ball nearest the cup.
  Shot next_shot(const Vec3& ball) {
    const std::size_t k = played_.size();
    if (k < level_.solution.size()) {
      std::vector<Shot> rest = played_;
      rest.insert(rest.end(), level_.solution.begin() + static_cast<std::ptrdiff_t>(k), level_.solution.end());
      if (replay_level(index_, rest).complete()) return level_.solution[k];
    }
    const float ahead = way_ahead(distance_, ball);
    Shot best = recorded({ahead, options_.powers.empty() ? 0.6f : options_.powers[options_.powers.size() / 2]});
    float best_distance = kFar;
    for (float off = 0; off <= options_.fan + 1e-3f; off += options_.fan_step)
      for (float side : {1.0f, -1.0f}) {
        if (off == 0 && side < 0) continue;
        for (float p : options_.powers) {
          const Shot shot = recorded({ahead + side * off, p});
          const Replay r = try_shot(shot);
          if (r.complete()) return shot;
          if (!r.error.empty() || r.status != game::GameStatus::Playing || r.shots != static_cast<int>(k) + 1) continue;
          if (const float d = distance_.at(r.ball); d < best_distance) {
            best = shot;
            best_distance = d;
          }
        }
      }
    return best;
  }

  Replay try_shot(Shot shot) {
    std::vector<Shot> shots = played_;
    shots.push_back(shot);
    return replay_level(index_, shots);
  }

  const LevelFile& level_;
  int index_;
  PlayerOptions options_;
  CourseDistance distance_{level_};
  std::mt19937_64 rng_;
  std::vector<Shot> played_;
};

}  // namespace

PlayerRound play_as_player(const LevelFile& level, int index, std::uint64_t seed, const PlayerOptions& options) {
  return Player(level, index, seed, options).run();
}

}  // namespace harness
