// Reading and checking the ball templates' file.
#include "scenes/levels.h"

namespace scenes {

std::vector<BallFile> parse_balls(const nlohmann::json& doc, const std::filesystem::path& path) {
  const AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object with a \"balls\" array");
  r.only({"balls"});
  std::vector<BallFile> out;
  // Required with a minimum of one, so a missing or empty list is refused.
  for (const auto& b : r.array("balls", true, 1)) {
    b.only({"name", "color", "mass", "MaxForce", "forceModifier", "linearDamping", "angularDamping", "friction",
            "rollingFriction", "restitution", "pattern", "trail"});
    BallFile ball;
    ball.name = b.text("name");
    // The fallback is the default that BallFile itself sets; friction below does the same.
    ball.color = b.color("color", ball.color);
    ball.mass = b.number("mass", 0.01f, 1000);
    // The power bar divides by MaxForce.
    ball.MaxForce = b.number("MaxForce", 0, 10000);
    // number() accepts its lower limit, so a 0 would pass the range check above and has to be
    // refused here.
    if (!(ball.MaxForce > 0)) b.fail_member("MaxForce", "a number above 0");
    ball.forceModifier = b.number("forceModifier", 0, 1000);
    if (!(ball.forceModifier > 0)) b.fail_member("forceModifier", "a number above 0");
    ball.linear_damping = b.number("linearDamping", 0, 1, 0);
    ball.angular_damping = b.number("angularDamping", 0, 1, 0);
    ball.friction = b.number("friction", 0, 10, ball.friction);
    ball.rolling_friction = b.number("rollingFriction", 0, 10, 0);
    ball.restitution = b.number("restitution", 0, 1, 0);
    ball.pattern = b.text("pattern", "");
    // A misspelt pattern is refused here, while an absent one reads as "" and means a plain ball.
    if (ball.pattern != "" && ball.pattern != "stripes" && ball.pattern != "checker")
      b.fail_member("pattern", "\"stripes\", \"checker\" or \"\"");
    // Without a colour of its own the trail takes the ball's, so color must be read before it.
    ball.trail = b.color("trail", ball.color);
    out.push_back(ball);
  }
  return out;
}

std::vector<BallFile> read_ball_file(const std::filesystem::path& path) {
  // The path goes in twice: once to open the file, once to name it in errors.
  return parse_balls(read_json_file(path), path);
}

}  // namespace scenes
