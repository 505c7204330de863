#include "harness/soak.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/services/services_config.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_layout.h"
#include "scenes/gameplay_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/menu/ball_shop_screen.h"
#include "harness/demo.h"
#include "harness/menu_walk.h"
#include "scripts/play/BallControl.h"
#include "scripts/progress/BallSelection.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace harness {

namespace {

constexpr const char* kPlay = "MenuManager.PlayBtnClick()";
constexpr const char* kPause = "UIManager.pasuebtn";
constexpr const char* kPauseHome = "UIManager.PauseHome";
// What a player taps to get past what stands between a level's start and the first shot.
constexpr const char* kLevelDismiss[] = {"tutorial.skip", "UIManager.ok"};
constexpr std::size_t kKeptCrashLines = 20;
// Error lines that are exceptions escaping game code outside a component's hook.
constexpr const char* kEscapes[] = {"main thread: posted work failed", ": listener failed: "};

// "Type.hook: what", as the engine logs a hook's exception.
const std::regex& hook_line() {
  static const std::regex r(R"(^[A-Za-z_][A-Za-z0-9_]*\.[^:]+: )");
  return r;
}

bool ad_on_screen(const Session& s) {
  const auto* screen = s.engine().system<platform::AdScreen>();
  return screen && screen->showing();
}

struct ButtonUp {
  platform::Vec2 at;
  std::string name;  // the object's, and its first binding
};

// The usable buttons that are on top at their centres: what a finger could press now.
std::vector<ButtonUp> buttons_up(const Session& s) {
  std::vector<ButtonUp> out;
  if (ad_on_screen(s)) return out;
  const platform::Engine& e = s.engine();
  for (platform::Button* b : e.find_objects_of_type<platform::Button>()) {
    if (!b->usable()) continue;
    const auto corners = platform::ui_frame(b->object()).corners();
    const platform::Vec2 c = (corners[0] + corners[2]) * 0.5f;
    if (platform::ui_hit_test(e, c) != b) continue;
    const auto& bindings = b->on_click.bindings();
    out.push_back({c, bindings.empty() ? b->object().name() : b->object().name() + " " + bindings.front().text()});
  }
  return out;
}

// Whether a level button of the gameplay scene's list can be tapped.
std::vector<int> level_buttons_up(const Session& s) {
  std::vector<int> out;
  for (int i = 0; i < scenes::kLevelCount; ++i)
    if (s.can_tap(fmt::format("UIManager.levels({})", i))) out.push_back(i);
  return out;
}

class Player {
 public:
  Player(Session& s, const SoakOptions& o) : s_(s), o_(o), rng_(o.seed) {}

  SoakResult run() {
    // Every course gets played, not only the first few a random player would unlock.
    s_.set_pref_int("Levels_golf", scenes::kLevelCount);
    note_progress();
    guarded([&] { (void)s_.launch(); });
    while (r_.plays < o_.plays) {
      const auto frame = s_.engine().time().frame_count();
      guarded([&] { turn(); });
      if (s_.engine().time().frame_count() == frame) s_.runtime().step();
      scan_log();
      if (r_.plays >= 1 && r_.rss_start_mib == 0) r_.rss_start_mib = resident_mib();
    }
    scan_log();
    r_.rss_end_mib = resident_mib();
    r_.game_seconds = s_.engine().time().time();
    return r_;
  }

 private:
  // ---- randomness, all from the seed
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void say(const std::string& text) {
    if (o_.line) o_.line(text);
  }
  template <class... A>
  void trace(fmt::format_string<A...> f, A&&... a) {
    if (o_.trace && o_.line)
      o_.line(fmt::format("  {:9.2f} {:<12} {}", game_now(), s_.scene(), fmt::format(f, std::forward<A>(a)...)));
  }

  double real_now() const { return s_.engine().time().unscaled_time(); }
  double game_now() const { return s_.engine().time().time(); }
  void note_progress() { progress_at_ = real_now(); }

  // An exception out of the player's own actions is a crash too; the game starts over.
  template <class F>
  void guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      crash(fmt::format("exception out of the game: {}", e.what()));
      relaunch();
    }
  }

  void crash(const std::string& text) {
    ++r_.crashes;
    if (r_.crash_lines.size() < kKeptCrashLines) r_.crash_lines.push_back(text);
    say(fmt::format("soak: play {}: crash: {}", r_.plays + 1, text));
  }

  // Hook exceptions since the last look; the log is dropped once read so a long soak does not grow it.
  void scan_log() {
    const std::size_t hooks = s_.engine().hook_errors();
    std::size_t new_hooks = hooks - hook_errors_seen_;
    hook_errors_seen_ = hooks;
    for (const auto& entry : platform::log::captured()) {
      if (entry.level != platform::log::Level::error) continue;
      trace("error line: {}", entry.text);
      bool escaped = false;
      for (const char* e : kEscapes) escaped = escaped || entry.text.find(e) != std::string::npos;
      if (escaped) {
        crash(entry.text);
      } else if (new_hooks > 0 && std::regex_search(entry.text, hook_line())) {
        --new_hooks;
        crash(entry.text);
      }
    }
    // Lines dropped before they were read (past the capture's cap) still count.
    for (; new_hooks > 0; --new_hooks) crash("a hook's exception (its line was not kept)");
    platform::log::clear_captured();
  }

  void relaunch() {
    if (in_play_) end_play(false);
    s_.runtime().step();
    (void)s_.launch();
    note_progress();
  }

  // ---- plays: a level started, and then ended or left
  void track_play() {
    game::BallControl* ball = s_.ball();
    const auto status = s_.status();
    const bool in_gameplay = s_.scene() == game::kGameplaySceneName;
    if (in_play_) {
      const bool left = !in_gameplay || !ball || ball != current_ball_.get();
      if (left || status == game::GameStatus::Complete || status == game::GameStatus::Failed) {
        end_play(status == game::GameStatus::Complete && !left);
      } else {
        watch_for_stuck(status);
        return;
      }
    }
    if (in_gameplay && ball && status == game::GameStatus::Playing && ball != last_ball_.get()) start_play(*ball);
  }

  void start_play(game::BallControl& ball) {
    in_play_ = true;
    current_ball_ = platform::Ref<game::BallControl>(&ball);
    last_ball_ = current_ball_;
    level_ = s_.level().value_or(-1);
    shot_ = 0;
    solution_.clear();
    // Now and then the level's recorded way round, so the complete screens come up as well.
    if (level_ >= 0 && level_ < static_cast<int>(o_.levels.size()) && chance(0.3))
      solution_ = o_.levels[static_cast<std::size_t>(level_)].solution;
    strikeable_at_ = game_now();
    strikeable_real_at_ = real_now();
    note_progress();
    trace("play {} starts: level {}{}", r_.plays + 1, level_ + 1, solution_.empty() ? "" : " (its recorded shots)");
  }

  void end_play(bool completed) {
    in_play_ = false;
    ++r_.plays;
    trace("play {} ends{}", r_.plays, completed ? ": complete" : "");
    if (completed) ++r_.completed;
    note_progress();
  }

  // A level in play whose ball cannot be struck for kStuckSeconds of game time, while the player
  // kept trying to go on, is a soft lock. Paused and under an advertisement the clock stands.
  void watch_for_stuck(std::optional<game::GameStatus> status) {
    if (status != game::GameStatus::Playing || ad_on_screen(s_) || ready_to_shoot(s_)) {
      strikeable_at_ = game_now();
      strikeable_real_at_ = real_now();
      return;
    }
    // Real time too, in case scaled time stands still.
    if (game_now() - strikeable_at_ < kStuckSeconds && real_now() - strikeable_real_at_ < 3 * kStuckSeconds) return;
    StuckReport st;
    st.play = r_.plays + 1;
    st.level = level_;
    st.scene = s_.scene();
    const game::BallControl* ball = s_.ball();
    if (ball) st.ball = ball->transform().position();
    st.why = why_not_strikeable();
    stuck(st);
    // The way out a player has left: home from the pause menu, else the app started again.
    if (!(s_.tap(kPause) && tap_when_shown(s_, kPauseHome, 5))) relaunch();
    else if (in_play_) end_play(false);
  }

  std::string why_not_strikeable() const {
    const game::BallControl* ball = s_.ball();
    if (!ball) return "no ball";
    if (!s_.ball_at_rest()) {
      const auto* body = ball->rgBody.get();
      return body ? fmt::format("the ball never came to rest (speed {:.3f})", glm::length(body->velocity()))
                  : "the ball never came to rest";
    }
    return "the ball rests but the aim input, the HUD or the view never came back";
  }

  void stuck(const StuckReport& st) {
    ++r_.stuck;
    r_.stuck_reports.push_back(st);
    say(fmt::format("soak: play {}: stuck on level {} ({}) at ({:.2f}, {:.2f}, {:.2f}): {}", st.play, st.level + 1,
                    st.scene, st.ball.x, st.ball.y, st.ball.z, st.why));
  }

  // ---- one turn of the player: look at the screen, do one thing
  void turn() {
    track_play();
    if (real_now() - progress_at_ > kLostInMenusSeconds) {
      StuckReport st;
      st.play = r_.plays + 1;
      st.scene = s_.scene();
      st.why = fmt::format("no level started or ended for {} s", kLostInMenusSeconds);
      stuck(st);
      relaunch();
      return;
    }
    if (ad_on_screen(s_)) {
      s_.runtime().step();
      return;
    }
    if (chance(0.01)) return switch_ad_fill();
    if (chance(0.01)) return background_and_back();
    // Paused or at a result, the level's own buttons are up: the player presses one.
    if (in_play_ && s_.status() == game::GameStatus::Playing) return play_turn();
    if (s_.scene() == game::kMainMenuSceneName) return main_menu_turn();
    if (s_.scene() == game::kGameplaySceneName) {
      const auto levels = level_buttons_up(s_);
      if (!levels.empty() && chance(0.9)) {
        tap(fmt::format("UIManager.levels({})", levels[static_cast<std::size_t>(pick(static_cast<int>(levels.size())))]));
        return;
      }
    }
    wander();
  }

  // Whatever is up, pressed at random after a look at it.
  void wander() {
    (void)s_.wait(uniform(0.05, 1.0));
    const auto up = buttons_up(s_);
    if (up.empty()) return;
    const ButtonUp& b = up[static_cast<std::size_t>(pick(static_cast<int>(up.size())))];
    trace("tap {} of {} up", b.name, up.size());
    if (!s_.press(b.at)) return;
    (void)s_.release();
  }

  void tap(std::string_view binding) {
    const Step st = s_.tap(binding);
    trace("tap {}{}", binding, st ? "" : ": " + st.error);
  }

  void main_menu_turn() {
    if (chance(0.05)) {
      // the daily reward and the free spin come back
      const double by = uniform(0, 2 * 86400);
      trace("clock +{:.0f} s", by);
      s_.move_clock(by);
    }
    if (s_.can_tap(kPlay) && chance(0.6)) {
      MenuChoices c;
      c.ball = chance(0.8) ? 0 : pick(std::max<int>(1, static_cast<int>(game::BallSelection::instances
                                                                           ? game::BallSelection::instances->carModels.size()
                                                                           : 1)));
      c.mode = pick(game::kModeCount);
      c.ground = pick(game::kGroundCount);
      const Step st = walk_to_level_list(s_, c);
      trace("walk to the level list (ball {}, mode {}, ground {}){}", c.ball, c.mode, c.ground, st ? "" : ": " + st.error);
      return;
    }
    wander();
  }

  void play_turn() {
    if (!ready_to_shoot(s_)) {
      for (const char* b : kLevelDismiss)
        if (s_.can_tap(b)) {
          tap(b);
          return;
        }
      // A touch on open ground ends an intro camera; a player kept waiting touches the screen,
      // and now and then turns the camera mid-roll.
      if (game_now() - strikeable_at_ > 1 && chance(0.1)) return camera_drag();
      s_.runtime().step(pick(10) + 1);
      return;
    }
    const double roll = uniform(0, 1);
    if (roll < 0.06) return camera_drag();
    if (roll < 0.09) {
      tap(kPause);
      return;
    }
    if (roll < 0.11) {
      const double t = uniform(0.1, 3);
      trace("wait {:.2f} s", t);
      (void)s_.wait(t);
      return;
    }
    strike();
  }

  void strike() {
    float heading = static_cast<float>(uniform(0, 360));
    float power = static_cast<float>(uniform(0.05, 1));
    if (shot_ < solution_.size()) {
      heading = solution_[shot_].heading;
      power = solution_[shot_].power;
    }
    ++shot_;
    platform::Vec3 from{0};
    if (const game::BallControl* ball = s_.ball()) from = ball->transform().position();
    const Step st = s_.shoot(heading, power);
    if (st) ++r_.shots;
    trace("shot {} on level {} from ({:.2f}, {:.2f}, {:.2f}): heading {:.1f} power {:.2f}{}", shot_, level_ + 1, from.x,
          from.y, from.z, heading, power, st ? "" : ": " + st.error);
  }

  // A press away from the ball and every control, dragged about and let go.
  void camera_drag() {
    platform::Engine& e = s_.engine();
    const platform::Camera* cam = platform::Camera::main(e);
    const game::BallControl* ball = s_.ball();
    if (!cam || !ball) return;
    const platform::Vec2 size = platform::screen_size(e);
    const platform::Vec3 b = cam->world_to_screen_point(ball->transform().position());
    for (int attempt = 0; attempt < 8; ++attempt) {
      const platform::Vec2 p{size.x * uniform(0.05, 0.95), size.y * uniform(0.15, 0.85)};
      if (glm::length(p - platform::Vec2(b.x, b.y)) < size.y * 0.25f || platform::ui_hit_selectable(e, p)) continue;
      if (!s_.press(p)) return;
      trace("camera drag from ({:.0f}, {:.0f})", p.x, p.y);
      const platform::Vec2 to = p + platform::Vec2(uniform(-0.4, 0.4) * size.x, uniform(-0.2, 0.2) * size.y);
      for (int i = 1; i <= Session::kDragFrames; ++i)
        if (!s_.drag(glm::mix(p, to, static_cast<float>(i) / Session::kDragFrames))) break;
      (void)s_.release();
      return;
    }
  }

  void switch_ad_fill() {
    const bool fill = chance(0.6);
    trace("ads {}", fill ? "fill" : "nofill");
    platform::set_all_ad_fill(s_.engine(), fill);
  }

  void background_and_back() {
    auto& network = platform::AdNetwork::of(s_.engine());
    const double away = uniform(0.1, 5);
    trace("app in the background for {:.2f} s", away);
    network.set_app_state(platform::AppState::background);
    (void)s_.wait(away);
    network.set_app_state(platform::AppState::foreground);
    s_.runtime().step();
  }

  Session& s_;
  const SoakOptions& o_;
  std::mt19937_64 rng_;
  SoakResult r_;
  std::size_t hook_errors_seen_ = 0;
  double progress_at_ = 0;

  bool in_play_ = false;
  platform::Ref<game::BallControl> current_ball_;
  platform::Ref<game::BallControl> last_ball_;
  int level_ = -1;
  std::size_t shot_ = 0;
  std::vector<scenes::Shot> solution_;
  double strikeable_at_ = 0;
  double strikeable_real_at_ = 0;
};

}  // namespace

SoakResult run_soak(Session& session, const SoakOptions& options) { return Player(session, options).run(); }

std::string soak_summary(const SoakResult& r) {
  return fmt::format("soak: {} plays, {} crashes, {} stuck, rss start {:.1f} MiB end {:.1f} MiB", r.plays, r.crashes,
                     r.stuck, r.rss_start_mib, r.rss_end_mib);
}

double resident_mib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    double kib = 0;
    fields >> kib;
    return kib / 1024.0;
  }
  return 0;
}

}  // namespace harness
