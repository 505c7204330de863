#pragma once
// Searching a level for a way round within its shots: every candidate is played on the real
// gameplay scene through the pointer (replay_level), so what is found is what a replay does.
#include "scenes/levels.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// How far a ball at (x, z) still has to roll to the cup, round the walls: a walking distance over
// the course's fairways in cells of `cell` units, so a ball behind a wall does not look close.
class CourseDistance {
 public:
  explicit CourseDistance(const scenes::LevelFile& level, float cell = 0.2f);
  // Large for a point off the course.
  float at(const platform::Vec3& p) const;

 private:
  float cell_;
  platform::Vec2 origin_;
  int width_ = 0, depth_ = 0;
  std::vector<float> distance_;
};

struct SolveOptions {
  int max_shots = 0;  // 0: the level's shotCount
  float heading_step = 6;
  std::vector<float> powers = {0.4f, 0.5f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f};
  int beam = 3;          // resting places carried to the next shot
  int refine = 6;        // best candidates searched around more finely at each shot
  // A line whose last shot holes with fewer of its 8 nudged neighbours is kept only when nothing
  // steadier turns up with more shots.
  int min_robustness = 3;
  // Off: the first line found is taken as it is, without trying its nudged neighbours.
  bool nudge = true;
  // Shots already played: the search goes on from where they leave the ball.
  std::vector<scenes::Shot> start;
  std::function<void(const std::string&)> progress;  // a line now and then
};

struct SolveResult {
  std::vector<scenes::Shot> shots;
  int evaluations = 0;
  int robustness = 0;  // neighbours of the last shot (out of 8) that also complete the level
};

// Empty when nothing was found within the shots allowed.
std::optional<SolveResult> solve_level(const scenes::LevelFile& level, int index, const SolveOptions& options = {});

// How forgiving a level is: the first shots of a grid over headings and powers, and for each
// whether the level can still be finished within its shots after it.
struct FirstShotGrid {
  float heading_step = 15;
  // The reach grows about as the fourth power: 0.5 rolls some two units on the flat, 0.65 six,
  // 0.8 fifteen, 1 across any course. Softer taps hardly move the ball and say nothing of it.
  std::vector<float> powers = {0.5f, 0.65f, 0.8f, 1.0f};
  std::vector<scenes::Shot> shots() const;
};

// The search after a first shot: coarser than a solve, as it runs once per first shot and only
// has to find some way round.
SolveOptions follow_up_options();

enum class FirstShotVerdict { finishes, cannot_finish, not_played };

struct FirstShotResult {
  FirstShotVerdict verdict = FirstShotVerdict::cannot_finish;
  int shots = 0;  // of the line that finishes, the first shot included
  std::string error;  // why the first shot could not be played
};

// Plays `first` on the level and searches on from where it leaves the ball.
FirstShotResult after_first_shot(const scenes::LevelFile& level, int index, scenes::Shot first,
                                 const SolveOptions& follow_up = follow_up_options());

// A player on a phone: the level's plan played through a thumb that is a little off each time.
// The drag that aims a shot is some 3 cm long; a fingertip lands within a millimetre or two of
// where it means to, which turns the line by about 3 degrees and stretches or shortens the drag,
// and with it the power, by about 6%.
struct Thumb {
  float heading_sd = 3;    // degrees
  float power_sd = 0.06f;  // a share of the power meant
};

struct PlayerOptions {
  Thumb thumb;
  // After a shot that left the plan, the next is chosen again from where the ball lies: the
  // plan's own next shot if the rest of the plan still holes from there, else the best of a fan of headings round the way
  // along the fairway and these powers (a player looks where to go, not at every heading).
  float fan = 60;       // degrees either side
  float fan_step = 12;  // degrees
  std::vector<float> powers = {0.45f, 0.6f, 0.75f, 0.9f, 1.0f};
};

struct PlayerRound {
  bool finished = false;  // holed within the level's shots
  int shots = 0;          // struck
  std::string error;      // a shot that could not be played
};

// One round of a player seeded with `seed`: the same seed plays the same round.
PlayerRound play_as_player(const scenes::LevelFile& level, int index, std::uint64_t seed, const PlayerOptions& options = {});

}  // namespace harness
