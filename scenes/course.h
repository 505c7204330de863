#pragma once
// A course and its scenery as a level file describes them, checked, before any scene object exists.
#include "platform/math/math.h"

#include <optional>
#include <string>
#include <vector>

namespace scenes {

struct Look {
  platform::Vec4 color{1};
  std::string pattern;  // "", "stripes" or "checker"
  std::string texture;
  platform::Vec2 texture_scale{1, 1};
};

// A camera placed in the course, looking at a point.
struct CameraPose {
  platform::Vec3 position{0};
  platform::Vec3 look_at{0, 0, 1};
};

// What a fairway is made of: turf rolls as the ball would anyway, sand slows it hard, ice hardly at all.
enum class Surface { turf, sand, ice };

// A walkable polygon (flat green, ramp or bank: each corner carries its own height), with walls on
// the edges that `walls` lists. Edge i runs from corner i to corner i + 1.
struct Floor {
  std::vector<platform::Vec3> points;
  std::vector<bool> walls;  // one per edge
  float wall_height = 0.3f;
  float wall_thickness = 0.2f;
  Surface surface = Surface::turf;
  Look look;
  Look wall_look;
};

// A hump (height > 0) or dip (height < 0) across a rectangular strip: the height follows
// sin^2 along the strip so both ends meet the floors around it.
struct Hump {
  platform::Vec3 center{0};
  platform::Vec2 size{1, 1};  // across, along
  float yaw = 0;
  float height = 0.3f;
  int segments = 16;
  bool walls = true;
  float wall_height = 0.3f;
  Surface surface = Surface::turf;
  Look look;
  Look wall_look;
};

struct Block {
  platform::Vec3 center{0};
  platform::Vec3 size{1};
  float yaw = 0;
  Look look;
};

// A round post standing on the course that kicks the ball off faster than it came.
struct Bumper {
  platform::Vec3 center{0};  // the middle of its foot, on the floor
  float radius = 0.3f;
  float height = 0.4f;
  Look look;
};

// A windmill: blades round a hub turning about the world z axis, pushing what they meet.
struct Spinner {
  platform::Vec3 hub{0};
  int blades = 2;
  float blade_length = 1;
  float blade_width = 0.15f;
  float blade_depth = 0.15f;
  float speed = 60;  // degrees per second
  bool clockwise = false;
  float angle = 0;
  Look look;
};

struct Volume {
  platform::Vec3 center{0};
  platform::Vec3 size{1};
};

struct Destroyer {
  Volume volume;
  std::optional<Look> look;  // drawn as the volume's top face when set
};

// A strip whose texture scrolls sideways (water, a conveyor look).
struct Scroller {
  platform::Vec3 center{0};
  platform::Vec2 size{1, 1};
  float yaw = 0;
  float speed = 0.5f;
  bool rightwards = false;  // texturesoffset1; texturesoffset scrolls leftwards
  Look look;
};

struct Cup {
  platform::Vec3 position{0};
  float near_miss = 1.0f;  // half the width of the near-miss volume
  Look flag_look;
};

struct Circle {
  platform::Vec3 position{0};
  float radius = 0.6f;
};

struct CameraHandOver {
  float disableTime = 2;
  CameraPose first;
  CameraPose second;
};

struct OpeningCutscene {
  CameraPose camera;
  std::string message;
};

struct Course {
  std::vector<Floor> floors;
  std::vector<Hump> humps;
  std::vector<Block> blocks;
  std::vector<Bumper> bumpers;
  std::vector<Spinner> spinners;
  std::vector<Volume> checkpoints;
  Volume out_of_bounds;
  std::vector<Destroyer> destroyers;
  std::vector<Scroller> scrollers;
  Cup cup;
  std::optional<float> timer;  // TimerScript.TimeLeft
  std::optional<OpeningCutscene> opening;
  std::optional<CameraHandOver> hand_over;
  std::vector<Circle> circles;
  std::optional<CameraPose> cutscene;      // levelCutscene.cutscene
  std::optional<CameraPose> intro_camera;  // levelCutscene.lvl4cam
};

struct Tree {
  platform::Vec3 position{0};
  float height = 3;
};

struct Scenery {
  float ground_y = -2;
  platform::Vec2 ground_center{0, 0};
  platform::Vec2 ground_size{80, 80};
  Look ground_look;
  std::vector<Tree> trees;
  std::vector<Block> blocks;  // drawn only
};

}  // namespace scenes
