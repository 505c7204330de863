#pragma once
// Records a session's play as it happens (recording.h): the start from the session as it stands,
// then each frame the runtime runs with what came in before it and where the ball was after it.
#include "harness/recording.h"
#include "harness/session.h"

#include <memory>

namespace harness {

// Where the ball is, or nothing without one.
std::optional<platform::Vec3> ball_position(const Session& session);
Outcome outcome_of(const Session& session);

class Recorder final : public platform::FrameObserver {
 public:
  // Starts listening at once. A recording replays from a fresh start, so the session must not
  // have run a frame yet (std::logic_error otherwise); set the window's screen, the clock and the
  // network first, they are taken as the start.
  explicit Recorder(Session& session);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Stops listening and hands over the recording, ending with the outcome as it is now.
  Recording finish();
  std::size_t frames() const { return recording_.frames.size(); }

  void frame_starting(double now) override;
  void frame_ended() override;

 private:
  void detach();
  void note(const platform::OutsideEvent& e);

  Session& session_;
  Recording recording_;
  std::vector<platform::OutsideEvent> pending_;
  TrajectoryHash hash_;
  double last_time_ = 0;
  bool in_frame_ = false;
  bool attached_ = false;
};

}  // namespace harness
