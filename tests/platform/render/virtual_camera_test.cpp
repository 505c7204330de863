/*
 * Drives a main camera through CameraBrain and checks which VirtualCamera it follows, how it
 * blends and what it gives back. The Rig fixture puts one tagged camera under a parent object, and
 * vcam() adds virtual cameras to the scene. The brain acts as frames run, so a change of priority,
 * activity or pose is read from the camera after a step.
 */
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/virtual_camera.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Rig : testing::Test {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  Object* rig = nullptr;
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;

  void SetUp() override {
    install_render(e);
    brain = e.system<CameraBrain>();
    // Zero makes a change of view immediate, so one step is enough to compare poses.
    brain->blend_seconds = 0;
    rig = &e.create_object("rig");
    Object& c = e.create_object("Main Camera", rig);
    c.set_tag(Camera::kMainTag);
    c.transform().set_local_position({0, 4, -6});
    cam = &c.add_component<Camera>();
  }
  VirtualCamera& vcam(const char* name, int priority, Vec3 at) {
    Object& o = e.create_object(name);
    o.transform().set_position(at);
    // A turned pose tells a copied rotation from the main camera's unturned one.
    o.transform().set_euler_angles({10, 45, 0});
    auto& v = o.add_component<VirtualCamera>();
    v.priority = priority;
    return v;
  }
  Vec3 cam_pos() const { return cam->transform().position(); }
};

}  // namespace

TEST_F(Rig, HighestPriorityTakesTheViewAndHandsBackDownTheLine) {
  VirtualCamera& low = vcam("low", 10, {1, 1, 1});
  VirtualCamera& high = vcam("high", 20, {5, 5, 5});
  low.field_of_view = 40;
  rt.step();
  EXPECT_EQ(brain->live(), &high);
  EXPECT_LT(distance(cam_pos(), {5, 5, 5}), 1e-4f);
  EXPECT_LT(quat_angle(cam->transform().rotation(), high.transform().rotation()), 0.01f);
  EXPECT_FLOAT_EQ(cam->field_of_view, 60) << "no lens of its own keeps the camera's";

  high.object().set_active(false);
  rt.step();
  EXPECT_EQ(brain->live(), &low);
  EXPECT_LT(distance(cam_pos(), {1, 1, 1}), 1e-4f);
  EXPECT_FLOAT_EQ(cam->field_of_view, 40);

  // re-activating an equal-priority camera puts it on top
  VirtualCamera& other = vcam("other", 10, {-3, 2, 0});
  // Both usable cameras now have priority 10, and the newer one wins.
  rt.step();
  EXPECT_EQ(brain->live(), &other);
  e.destroy(other.object());
  rt.step();
  rt.step();
  EXPECT_EQ(brain->live(), &low) << "a destroyed live camera hands over too";

  // the last one gone: the camera is back at the pose game code gave it, and follows its rig
  low.set_enabled(false);
  rt.step();
  EXPECT_EQ(brain->live(), nullptr);
  EXPECT_FALSE(brain->is_driving());
  EXPECT_LT(distance(cam_pos(), {0, 4, -6}), 1e-4f);
  EXPECT_FLOAT_EQ(cam->field_of_view, 60);
  // The local pose was restored, not a fixed world position, so moving the parent by 10 moves the
  // camera too.
  rig->transform().set_position({10, 0, 0});
  rt.step();
  EXPECT_LT(distance(cam_pos(), {10, 4, -6}), 1e-4f);
}

TEST_F(Rig, BlendsSmoothlyAndLeavesGameCodeAloneWithoutVirtualCameras) {
  // nothing active: game code moves the camera freely
  cam->transform().set_position({2, 2, 2});
  rt.step();
  EXPECT_LT(distance(cam_pos(), {2, 2, 2}), 1e-5f);

  brain->blend_seconds = 1;
  vcam("cut", 10, {2, 2, 12});
  // Half of the 1 s blend from z 2 to z 12 lies near 7 for an even ease; the limits leave the
  // exact curve open.
  rt.run_for(0.5);
  const Vec3 mid = cam_pos();
  EXPECT_TRUE(brain->is_blending());
  EXPECT_GT(mid.z, 4) << "well on the way";
  EXPECT_LT(mid.z, 10);
  EXPECT_NEAR(mid.x, 2, 1e-4f);
  rt.run_for(0.6);
  EXPECT_FALSE(brain->is_blending());
  EXPECT_LT(distance(cam_pos(), {2, 2, 12}), 1e-4f);
}
