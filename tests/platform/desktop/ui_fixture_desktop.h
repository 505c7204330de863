#pragma once
// A headless engine with a 1280x720 screen, the UI's input systems, and builders of small UI trees.
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input_system.h"

#include <gtest/gtest.h>

namespace desktop_test {

using namespace platform;

struct DesktopUiFixture : testing::Test {
  HeadlessRuntime rt;
  Engine& e = rt.engine();

  void SetUp() override {
    install_ui(e);
    e.system<Screen>()->set_size(1280, 720);
  }

  Object& canvas(const char* name, int sort_order = 0) {
    Object& o = e.create_object(name);
    o.add_component<RectTransform>();
    o.add_component<Canvas>().sort_order = sort_order;
    return o;
  }
  // A rectangle whose pivot (its centre unless told) sits at `pos` from an anchor point of its parent.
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
  Object& full(const char* name, Object& parent) {
    Object& o = e.create_object(name, &parent);
    o.add_component<RectTransform>().stretch();
    return o;
  }
};

}  // namespace desktop_test
