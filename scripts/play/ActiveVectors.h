#pragma once

namespace game {

// Which world axes the camera follower tracks.
struct ActiveVectors {
  bool x = false;
  bool y = false;
  bool z = false;
};

}  // namespace game
