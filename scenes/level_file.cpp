// Reading and checking the level files.
#include "scenes/geometry.h"
#include "scenes/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace scenes {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kWorld = 500;  // no course reaches further from the origin

// Each field falls back by itself, so a look that names only a colour keeps the fallback's
// pattern, texture and scale. The fallback comes from the caller and differs by the kind of
// object.
Look read_look(const AssetReader& r, const char* key, const Look& fallback) {
  auto node = r.optional(key);
  if (!node) return fallback;
  node->only({"color", "pattern", "texture", "scale"});
  Look look = fallback;
  look.color = node->color("color", fallback.color);
  look.pattern = node->text("pattern", fallback.pattern);
  if (look.pattern != "" && look.pattern != "stripes" && look.pattern != "checker")
    node->fail_member("pattern", "\"\", \"stripes\" or \"checker\"");
  look.texture = node->text("texture", fallback.texture);
  if (node->has("scale")) look.texture_scale = node->vec2("scale");
  return look;
}

// The limit holds for each axis on its own, so the allowed space is a cube and not a ball. The
// limit itself is allowed.
Vec3 read_position(const AssetReader& r, const char* key) {
  const Vec3 p = r.vec3(key);
  if (std::abs(p.x) > kWorld || std::abs(p.y) > kWorld || std::abs(p.z) > kWorld)
    r.fail_member(key, fmt::format("a point within {} units of the origin", kWorld));
  return p;
}

Vec3 read_size(const AssetReader& r, const char* key) {
  const Vec3 s = r.vec3(key);
  // Zero is refused as well as negative sizes. Writing the test as a negated "all above 0" would
  // also turn away a NaN, which fails every comparison.
  if (!(s.x > 0 && s.y > 0 && s.z > 0)) r.fail_member(key, "an array of 3 numbers above 0");
  return s;
}

Vec2 read_size2(const AssetReader& r, const char* key) {
  const Vec2 s = r.vec2(key);
  if (!(s.x > 0 && s.y > 0)) r.fail_member(key, "an array of 2 numbers above 0");
  return s;
}

CameraPose read_pose(const AssetReader& r) {
  r.only({"position", "lookAt"});
  CameraPose pose{read_position(r, "position"), read_position(r, "lookAt")};
  // Two points this close give no usable viewing direction.
  if (distance(pose.position, pose.look_at) < 0.01f) r.fail_member("lookAt", "a point away from the camera's position");
  return pose;
}

// Reads only the two members and leaves the check for unknown ones to the caller, because a
// destroyer may carry a look beside its center and size while checkpoints and the out-of-bounds
// volume may not.
Volume read_volume(const AssetReader& r) {
  return {read_position(r, "center"), read_size(r, "size")};
}

const Look kFairway{{0.20f, 0.62f, 0.25f, 1}, "stripes", "", {1, 1}};
const Look kSand{{0.91f, 0.80f, 0.55f, 1}, "", "", {1, 1}};
const Look kIce{{0.80f, 0.93f, 0.98f, 1}, "", "", {1, 1}};

Surface read_surface(const AssetReader& r) {
  const std::string s = r.text("surface", "turf");
  if (s == "turf") return Surface::turf;
  if (s == "sand") return Surface::sand;
  if (s == "ice") return Surface::ice;
  r.fail_member("surface", "\"turf\", \"sand\" or \"ice\"");
  return Surface::turf;
}

// A sand or ice patch looks like one unless the file says otherwise.
const Look& surface_look(Surface s) { return s == Surface::sand ? kSand : s == Surface::ice ? kIce : kFairway; }
const Look kWall{{0.55f, 0.33f, 0.18f, 1}, "", "", {1, 1}};

Floor read_floor(const AssetReader& r) {
  r.only({"points", "walls", "wallHeight", "wallThickness", "surface", "look", "wallLook"});
  Floor f;
  for (const auto& p : r.array("points", true, 3)) {
    f.points.push_back(p.as_vec3());
    if (std::abs(f.points.back().x) > kWorld || std::abs(f.points.back().z) > kWorld)
      p.fail(fmt::format("a point within {} units of the origin", kWorld));
  }
  if (!triangulate_xz(f.points)) r.fail_member("points", "the corners of a simple polygon seen from above (no crossing edges)");
  f.walls.assign(f.points.size(), true);
  if (r.has("walls")) {
    const auto w = r.at("walls");
    if (w.node().is_string()) {
      const std::string s = w.node().get<std::string>();
      if (s != "all" && s != "none") w.fail("\"all\", \"none\" or an array of edge numbers");
      f.walls.assign(f.points.size(), s == "all");
    } else if (w.node().is_array()) {
      f.walls.assign(f.points.size(), false);
      for (std::size_t i = 0; i < w.node().size(); ++i) {
        const auto e = w.at(i);
        if (!e.node().is_number_integer() || e.node().get<long long>() < 0 ||
            e.node().get<long long>() >= static_cast<long long>(f.points.size()))
          e.fail(fmt::format("an edge number from 0 to {}", f.points.size() - 1));
        f.walls[e.node().get<std::size_t>()] = true;
      }
    } else {
      w.fail("\"all\", \"none\" or an array of edge numbers");
    }
  }
  f.wall_height = r.number("wallHeight", 0.05f, 5, f.wall_height);
  f.wall_thickness = r.number("wallThickness", 0.05f, 2, f.wall_thickness);
  f.surface = read_surface(r);
  f.look = read_look(r, "look", surface_look(f.surface));
  f.wall_look = read_look(r, "wallLook", kWall);
  return f;
}

Hump read_hump(const AssetReader& r) {
  r.only({"center", "size", "yaw", "height", "segments", "walls", "wallHeight", "surface", "look", "wallLook"});
  Hump h;
  h.center = read_position(r, "center");
  h.size = read_size2(r, "size");
  h.yaw = r.number("yaw", -360, 360, 0);
  h.height = r.number("height", -3, 3);
  if (std::abs(h.height) < 0.01f) r.fail_member("height", "a height other than 0 (up for a hump, down for a dip)");
  h.segments = r.integer("segments", 2, 64, h.segments);
  h.walls = r.boolean("walls", true);
  h.wall_height = r.number("wallHeight", 0.05f, 5, h.wall_height);
  h.surface = read_surface(r);
  h.look = read_look(r, "look", surface_look(h.surface));
  h.wall_look = read_look(r, "wallLook", kWall);
  return h;
}

// The caller chooses the look for blocks that name none: the wall look on a course, plain grey in
// the scenery.
Block read_block(const AssetReader& r, const Look& fallback) {
  r.only({"center", "size", "yaw", "look"});
  Block b;
  b.center = read_position(r, "center");
  b.size = read_size(r, "size");
  b.yaw = r.number("yaw", -360, 360, 0);
  b.look = read_look(r, "look", fallback);
  return b;
}

Spinner read_spinner(const AssetReader& r) {
  r.only({"hub", "blades", "bladeLength", "bladeWidth", "bladeDepth", "speed", "clockwise", "angle", "look"});
  Spinner s;
  s.hub = read_position(r, "hub");
  s.blades = r.integer("blades", 1, 8, s.blades);
  s.blade_length = r.number("bladeLength", 0.1f, 10);
  s.blade_width = r.number("bladeWidth", 0.02f, 2, s.blade_width);
  s.blade_depth = r.number("bladeDepth", 0.02f, 2, s.blade_depth);
  // Speed may be negative and the direction flag is separate; both are kept as read and not
  // combined here.
  s.speed = r.number("speed", -720, 720);
  s.clockwise = r.boolean("clockwise", false);
  s.angle = r.number("angle", -360, 360, 0);
  s.look = read_look(r, "look", {{0.85f, 0.85f, 0.9f, 1}, "", "", {1, 1}});
  return s;
}

Course read_course(const AssetReader& r) {
  r.only({"floors", "humps", "blocks", "bumpers", "spinners", "checkpoints", "outOfBounds", "destroyers", "scrollers", "cup",
          "timer", "openingCutscene", "cameraTransitions", "circles", "cutscene", "introCamera"});
  Course c;
  for (const auto& f : r.array("floors", true, 1)) c.floors.push_back(read_floor(f));
  for (const auto& h : r.array("humps")) c.humps.push_back(read_hump(h));
  for (const auto& b : r.array("blocks")) c.blocks.push_back(read_block(b, kWall));
  for (const auto& b : r.array("bumpers")) {
    b.only({"center", "radius", "height", "look"});
    c.bumpers.push_back({read_position(b, "center"), b.number("radius", 0.1f, 3, 0.3f), b.number("height", 0.1f, 3, 0.4f),
                         read_look(b, "look", {{0.85f, 0.2f, 0.6f, 1}, "stripes", "", {1, 1}})});
  }
  for (const auto& s : r.array("spinners")) c.spinners.push_back(read_spinner(s));
  for (const auto& v : r.array("checkpoints")) {
    v.only({"center", "size"});
    c.checkpoints.push_back(read_volume(v));
  }
  {
    const auto oob = r.at("outOfBounds");
    oob.only({"center", "size"});
    c.out_of_bounds = read_volume(oob);
  }
  for (const auto& d : r.array("destroyers")) {
    d.only({"center", "size", "look"});
    Destroyer x{read_volume(d), std::nullopt};
    if (d.has("look")) x.look = read_look(d, "look", {{0.1f, 0.3f, 0.8f, 1}, "", "", {1, 1}});
    c.destroyers.push_back(x);
  }
  for (const auto& s : r.array("scrollers")) {
    s.only({"center", "size", "yaw", "speed", "rightwards", "look"});
    Scroller x;
    x.center = read_position(s, "center");
    x.size = read_size2(s, "size");
    x.yaw = s.number("yaw", -360, 360, 0);
    x.speed = s.number("speed", -10, 10, x.speed);
    x.rightwards = s.boolean("rightwards", false);
    x.look = read_look(s, "look", {{0.2f, 0.45f, 0.9f, 1}, "stripes", "", {1, 1}});
    c.scrollers.push_back(x);
  }
  {
    const auto cup = r.at("cup");
    cup.only({"position", "nearMiss", "flagLook"});
    c.cup.position = read_position(cup, "position");
    c.cup.near_miss = cup.number("nearMiss", 0.4f, 5, c.cup.near_miss);
    c.cup.flag_look = read_look(cup, "flagLook", {{0.9f, 0.1f, 0.1f, 1}, "", "", {1, 1}});
  }
  if (r.has("timer")) c.timer = r.number("timer", 1, 3600);
  if (auto o = r.optional("openingCutscene")) {
    o->only({"camera", "message"});
    c.opening = OpeningCutscene{read_pose(o->at("camera")), o->text("message", "")};
  }
  if (auto t = r.optional("cameraTransitions")) {
    t->only({"disableTime", "first", "second"});
    c.hand_over = CameraHandOver{t->number("disableTime", 0.1f, 30), read_pose(t->at("first")), read_pose(t->at("second"))};
  }
  for (const auto& k : r.array("circles")) {
    k.only({"position", "radius"});
    c.circles.push_back({read_position(k, "position"), k.number("radius", 0.05f, 10, 0.6f)});
  }
  if (auto p = r.optional("cutscene")) c.cutscene = read_pose(*p);
  if (auto p = r.optional("introCamera")) c.intro_camera = read_pose(*p);
  return c;
}

Scenery read_scenery(const AssetReader& r) {
  r.only({"ground", "trees", "blocks"});
  Scenery s;
  const auto g = r.at("ground");
  g.only({"y", "center", "size", "look"});
  s.ground_y = g.number("y", -50, 50);
  // The ground is centred on the origin unless the file says otherwise. The center has only two
  // numbers, as the height comes from "y".
  s.ground_center = g.has("center") ? g.vec2("center") : Vec2{0, 0};
  s.ground_size = read_size2(g, "size");
  s.ground_look = read_look(g, "look", {{0.25f, 0.5f, 0.2f, 1}, "checker", "", {0.1f, 0.1f}});
  for (const auto& t : r.array("trees")) {
    t.only({"position", "height"});
    s.trees.push_back({read_position(t, "position"), t.number("height", 0.5f, 30, 3)});
  }
  for (const auto& b : r.array("blocks")) s.blocks.push_back(read_block(b, {{0.5f, 0.5f, 0.5f, 1}, "", "", {1, 1}}));
  return s;
}

// Whether some floor carries the point (x, z) at about height y.
bool on_course(const Course& c, const Vec3& p) {
  // Floors may lie above one another, so one at the wrong height does not end the search. With
  // floors at 0 and 1, a point at height 1.02 misses the first and matches the second, being
  // within 0.05. Humps are not looked at: a point on a hump counts only if a floor passes there at
  // that height.
  for (const auto& f : c.floors) {
    const auto tris = triangulate_xz(f.points);
    if (!tris) continue;
    if (auto h = height_at(f.points, *tris, {p.x, p.z}); h && std::abs(*h - p.y) < 0.05f) return true;
  }
  return false;
}

}  // namespace

std::filesystem::path assets_dir() {
  // A variable that is set but empty counts as not set; otherwise the assets would be looked for
  // relative to the working directory.
  if (const char* env = std::getenv("MINIGOLF_ASSETS_DIR"); env && *env) return env;
  return MINIGOLF_ASSETS_DIR;
}

// The file numbers start at 1 and are padded to two digits: index 9 gives level10.json.
std::filesystem::path level_path(const std::filesystem::path& assets, int index) {
  return assets / "levels" / fmt::format("level{:02}.json", index + 1);
}

// Reads the members one by one, then makes the checks that need several of them together: the
// solution against the shot count, and the tee and cup against the floors. Those must stay after
// read_course, which has by then refused outlines that cannot be triangulated.
LevelFile parse_level(const nlohmann::json& doc, const std::filesystem::path& path) {
  const AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object with shotCount, levelreward, course, scenery and solution");
  r.only({"name", "shotCount", "levelreward", "course", "scenery", "solution"});
  LevelFile level;
  level.path = path;
  // A level without a name takes that of its file without the extension, such as "level03".
  level.name = r.text("name", path.stem().string());
  level.shotCount = r.integer("shotCount", 1, 99);
  level.levelreward = r.integer("levelreward", 0, 1000000);
  level.course = read_course(r.at("course"));
  level.scenery = read_scenery(r.at("scenery"));
  for (const auto& s : r.array("solution")) {
    s.only({"heading", "power"});
    level.solution.push_back({s.number("heading", -360, 360), s.number("power", 0, 1)});
  }
  if (static_cast<int>(level.solution.size()) > level.shotCount)
    r.fail_member("solution", fmt::format("at most shotCount ({}) shots", level.shotCount));
  // Every ball starts at the origin, so some floor must pass within 0.05 of height 0 there.
  if (!on_course(level.course, Vec3(0)))
    r.at("course").fail_member("floors", "a floor under the tee at the origin, at height 0");
  if (!on_course(level.course, level.course.cup.position))
    r.at("course").at("cup").fail_member("position", "a point on one of the floors");
  return level;
}

Shot recorded(Shot shot) {
  // fmod keeps the sign of the heading, so -90 stays -90 and needs the full turn added to become
  // 270.
  float h = std::fmod(shot.heading, 360.0f);
  if (h < 0) h += 360.0f;
  h = std::round(h * 10.0f) / 10.0f;
  // Rounding can reach 360 again: -0.04 becomes 359.96, then 360.0, which is the same direction as
  // 0. This keeps the result below 360.
  if (h >= 360.0f) h = 0;
  return {h, std::round(std::clamp(shot.power, 0.0f, 1.0f) * 1000.0f) / 1000.0f};
}

namespace {

// The index just past the JSON string that opens at `open`, or npos when it does not end.
std::size_t string_end(const std::string& text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    // Steps over the character after a backslash, so an escaped quote does not end the string and
    // the second of two backslashes does not escape what follows.
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i + 1;
  }
  return std::string::npos;
}

// Skips the four characters JSON allows as blanks. The result may equal the text's length, so
// callers must compare before indexing.
std::size_t skip_blanks(const std::string& text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  return i;
}

}  // namespace

// Edits the text instead of writing out a parsed document, so everything outside the array keeps
// its layout, member order and number format. A first scan finds where the value of "solution"
// begins, a second finds its closing bracket, and the new list goes between the two untouched
// parts.
std::string with_solution(const std::string& text, const std::vector<Shot>& shots, const std::string& file_name) {
  const auto refuse = [&](const char* why) { throw AssetError(fmt::format("{}: solution: {}", file_name, why)); };
  // The top-level member, not the same word in a text or a nested object; of repeated members the
  // last, which is the one the reader keeps.
  std::size_t open = std::string::npos;
  // Depth is 1 directly inside the outermost object, the only place where a key can be the wanted
  // one.
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') --depth;
    else if (c == '"') {
      const std::size_t end = string_end(text, i);
      if (end == std::string::npos) break;
      // A string followed by a colon is a key; a string value is followed by a comma or a closing
      // bracket.
      const std::size_t colon = skip_blanks(text, end);
      // A key read as the reader reads it, escapes and all.
      if (depth == 1 && colon < text.size() && text[colon] == ':' &&
          nlohmann::json::parse(text.substr(i, end - i), nullptr, false) == "solution")
        open = skip_blanks(text, colon + 1);
      // Jumps to the closing quote, and the loop's own step moves past it. Brackets inside strings
      // are thus never counted.
      i = end - 1;
    }
  }
  if (open == std::string::npos) refuse("expected a \"solution\" field to replace, found none");
  // The length is compared first because the text may end right after the colon.
  if (open >= text.size() || text[open] != '[') refuse("expected an array");
  depth = 0;
  std::size_t close = std::string::npos;
  // Starts on the opening bracket itself, which raises the depth to 1, so the bracket that brings
  // it back to 0 is the matching one. Strings are skipped as in the first scan.
  for (std::size_t i = open; i < text.size() && close == std::string::npos; ++i) {
    if (text[i] == '"') {
      const std::size_t end = string_end(text, i);
      if (end == std::string::npos) break;
      i = end - 1;
    } else if (text[i] == '[') {
      ++depth;
    } else if (text[i] == ']' && --depth == 0) {
      close = i;
    }
  }
  if (close == std::string::npos) refuse("expected the array to end");
  std::string list = "[";
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // Rounds before printing, so the decimals written are those of the recorded shot: heading
    // 12.34 and power 0.5 become 12.3 and 0.500.
    const Shot s = recorded(shots[i]);
    list += fmt::format("{}\n    {{\"heading\": {:.1f}, \"power\": {:.3f}}}", i ? "," : "", s.heading, s.power);
  }
  // With no shots the list is written as "[]", without a line break inside.
  list += shots.empty() ? "]" : "\n  ]";
  return text.substr(0, open) + list + text.substr(close + 1);
}

LevelFile read_level_file(const std::filesystem::path& path) { return parse_level(read_json_file(path), path); }

// Reads the levels in index order, so a level's place in the result is its index. The first file
// that fails ends the whole read with its error, and no partial list is returned.
std::vector<LevelFile> read_level_files(const std::filesystem::path& assets) {
  std::vector<LevelFile> out;
  for (int i = 0; i < kLevelCount; ++i) {
    const auto path = level_path(assets, i);
    LevelFile level = read_level_file(path);
    // The level cutscenes of these indexes need their camera and circle objects.
    const bool plays_cutscene = i == 2 || (i >= 4 && i <= 7);
    // The message names the level index because the same file content would be accepted at another
    // index.
    const auto refuse = [&](const char* field, const char* expected) {
      throw AssetError(fmt::format("{}: course.{}: expected {} (level index {} plays a cutscene), found nothing",
                                   path.string(), field, expected, i));
    };
    if (plays_cutscene && !level.course.cutscene) refuse("cutscene", "a camera");
    if (plays_cutscene && level.course.circles.empty()) refuse("circles", "an object tagged \"circle\"");
    // Index 3 needs only its intro camera; it is not among the indexes that must have a cutscene
    // camera and circles.
    if (i == 3 && !level.course.intro_camera) refuse("introCamera", "a camera");
    out.push_back(std::move(level));
  }
  return out;
}

}  // namespace scenes
