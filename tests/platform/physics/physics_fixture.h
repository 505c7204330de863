#pragma once
// A headless engine whose frames are one physics step each, with builders for course pieces and a
// golf ball.
#include "platform/engine/headless.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using namespace platform;

inline constexpr float kBallRadius = 0.1f;
inline constexpr float kBallMass = 0.05f;
// Rolling friction of at least radius * tan(slope) holds the ball still on a slope: 0.01 keeps a
// ball of radius 0.1 on slopes up to about 5.7 degrees.
inline const PhysicsMaterial kBallMaterial{0.6f, 0.5f, 0.01f};

// Remembers every trigger entry its object hears, by the other object's name.
class EntryLog : public Component {
 public:
  std::vector<std::string> entries;
  void on_trigger_enter(Collider& other) override { entries.push_back(other.object().name()); }
};

class PhysicsTest : public testing::Test {
 protected:
  HeadlessRuntime rt{0.02};
  Engine& e = rt.engine();
  PhysicsWorld& world = PhysicsWorld::of(e);

  Object& box(const std::string& name, Vec3 position, Vec3 size, Vec3 euler = Vec3(0), PhysicsMaterial m = {}) {
    Object& o = e.create_object(name);
    o.transform().set_position(position);
    o.transform().set_euler_angles(euler);
    auto& c = o.add_component<BoxCollider>();
    c.set_size(size);
    c.set_material(m);
    return o;
  }
  Object& floor(float tilt_degrees = 0) {
    return box("floor", {0, -0.1f, 0}, {40, 0.2f, 40}, {tilt_degrees, 0, 0});
  }
  Object& trigger(const std::string& name, Vec3 position, Vec3 size) {
    Object& o = box(name, position, size);
    o.get_component<BoxCollider>()->set_is_trigger(true);
    o.add_component<EntryLog>();
    return o;
  }
  Rigidbody& ball(Vec3 position, const std::string& name = "ball") {
    Object& o = e.create_object(name);
    o.transform().set_position(position);
    auto& s = o.add_component<SphereCollider>();
    s.set_radius(kBallRadius);
    s.set_material(kBallMaterial);
    auto& rb = o.add_component<Rigidbody>();
    rb.set_mass(kBallMass);
    rb.set_drag(0.2f);
    rb.set_angular_drag(0.5f);
    o.add_component<EntryLog>();
    return rb;
  }
  static std::vector<std::string>& entries(Object& o) { return o.get_component<EntryLog>()->entries; }
  static std::vector<std::string>& entries(Rigidbody& rb) { return entries(rb.object()); }
};

}  // namespace physics_test
