#pragma once
// A headless engine with a screen and helpers that build small UI trees.
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace ui_test {

using namespace platform;

struct UiFixture : testing::Test {
  HeadlessRuntime rt;
  Engine& e = rt.engine();

  void SetUp() override {
    install_render(e);
    e.system<Screen>()->set_size(1280, 720);
  }

  Canvas& canvas(const char* name, int sort_order = 0, CanvasMode mode = CanvasMode::screen_overlay) {
    Object& o = e.create_object(name);
    o.add_component<RectTransform>();
    auto& c = o.add_component<Canvas>();
    c.sort_order = sort_order;
    c.mode = mode;
    return c;
  }
  // A rectangle anchored at a point of its parent (fractions), its pivot placed at `pos`.
  Object& node(const char* name, Object& parent, Vec2 pos, Vec2 size, Vec2 anchor = Vec2(0.5f),
               Vec2 pivot = Vec2(0.5f)) {
    Object& o = e.create_object(name, &parent);
    auto& rt = o.add_component<RectTransform>();
    rt.anchor_min = rt.anchor_max = anchor;
    rt.pivot = pivot;
    rt.anchored_position = pos;
    rt.size_delta = size;
    return o;
  }
};

inline void expect_near(Vec2 got, Vec2 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace ui_test
