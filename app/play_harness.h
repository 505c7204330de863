#pragma once
// The harness's side of `minigolf play`, used only when the play follows a scenario or is
// recorded: the harness's session boots the game, a scenario is moved on between shown frames,
// and the play is written down as it goes.
#include "scenes/boot.h"

#include <memory>
#include <optional>
#include <string>

namespace app {

class PlayHarness {
 public:
  struct Args {
    std::string scenario;  // empty: none
    std::string record;    // empty: not recorded
  };

  // Null when the scenario is refused (its errors printed: exit 2); throws as the game's boot does.
  static std::unique_ptr<PlayHarness> open(const Args& args, const scenes::BootOptions& boot);
  ~PlayHarness();

  scenes::Boot& boot();
  // Starts the recording (from here on, as the play starts: the screen, the clock and the network
  // are taken as its start), then the first scene. The reason when it cannot be opened.
  std::optional<std::string> launch();
  // Runs what of the scenario can run before the next frame; false ends the play before it.
  bool before_frame(bool stop_on_failure);
  // Whether the scenario has nothing left to do (true without one).
  bool finished() const;
  // Prints the scenario's outcome and saves the recording; 1 when either failed, else 0.
  int finish();

 private:
  class Impl;
  explicit PlayHarness(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
