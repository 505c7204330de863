#include "harness/recorder.h"

#include "platform/device/date_time.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/services/ad_screen.h"
#include "scripts/play/BallControl.h"

#include <stdexcept>

namespace harness {

std::optional<platform::Vec3> ball_position(const Session& session) {
  const game::BallControl* b = session.ball();
  if (!b) return std::nullopt;
  return b->transform().position();
}

Outcome outcome_of(const Session& s) {
  Outcome o;
  o.scene = s.scene();
  if (const auto st = s.status()) o.status = game::status_name(*st);
  o.level = s.level().value_or(-1);
  o.coins = s.store().get_int("coins", 0);
  o.levels_unlocked = s.store().get_int("Levels_golf", 0);
  return o;
}

Recorder::Recorder(Session& session) : session_(session) {
  platform::HeadlessRuntime& rt = session.runtime();
  if (rt.frames_run() != 0)
    throw std::logic_error("a recording starts with the session, before its first frame");
  if (rt.observer()) throw std::logic_error("the session is already being recorded");
  platform::Engine& e = session.engine();
  RecordingStart& st = recording_.start;
  st.version = build_version();
  st.seed = session.random_seed();
  st.clock_us = platform::since_epoch(session.clock().now()).count();
  st.network = session.network().reachable();
  st.ads_close_themselves = platform::AdScreen::of(e).auto_close;
  const platform::Vec2 size = platform::screen_size(e);
  st.screen_width = static_cast<int>(size.x);
  st.screen_height = static_cast<int>(size.y);
  st.services = session.services_settings();
  st.prefs = session.store().entries();
  last_time_ = rt.now();

  rt.set_observer(this);
  platform::Input::of(e).feed_listener = [this](std::string_view kind, platform::Vec2 at) {
    const auto k = platform::outside_kind_named(kind);
    if (!k) return;
    if (*k == platform::OutsideKind::release) note({*k, {}});
    else note({*k, {static_cast<double>(at.x), static_cast<double>(at.y)}});
  };
  auto* tap = e.system<platform::OutsideEvents>();
  if (!tap) tap = &e.add_system<platform::OutsideEvents>();
  tap->listener = [this](const platform::OutsideEvent& ev) { note(ev); };
  attached_ = true;
}

Recorder::~Recorder() { detach(); }

void Recorder::detach() {
  if (!attached_) return;
  attached_ = false;
  platform::Engine& e = session_.engine();
  session_.runtime().set_observer(nullptr);
  platform::Input::of(e).feed_listener = nullptr;
  if (auto* tap = e.system<platform::OutsideEvents>()) tap->listener = nullptr;
}

void Recorder::note(const platform::OutsideEvent& e) {
  // What the game's own hooks feed during a frame comes again by itself in a replay.
  if (in_frame_) return;
  pending_.push_back(e);
}

void Recorder::frame_starting(double now) {
  RecordedFrame f;
  f.dt = now - last_time_;
  if (last_time_ + f.dt != now) f.at = now;
  f.events = std::move(pending_);
  pending_.clear();
  recording_.frames.push_back(std::move(f));
  last_time_ = now;
  in_frame_ = true;
}

void Recorder::frame_ended() {
  in_frame_ = false;
  RecordedFrame& f = recording_.frames.back();
  f.ball = ball_position(session_);
  hash_.add(recording_.frames.size(), f.ball);
}

Recording Recorder::finish() {
  detach();
  // Anything fed after the last frame never reached the game; it is left out.
  pending_.clear();
  recording_.outcome = outcome_of(session_);
  recording_.hash = hash_.value();
  return std::move(recording_);
}

}  // namespace harness
