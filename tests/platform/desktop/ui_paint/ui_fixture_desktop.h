#pragma once
// A headless engine with a 1280x720 screen, the UI's input systems, and builders of small UI trees.
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input_system.h"
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace desktop_test {

using namespace platform;

// The UI room's fixture, with the pointer router installed as the desktop front end has it.
struct DesktopUiFixture : ui_test::UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    install_ui(e);
  }

  Object& canvas(const char* name, int sort_order = 0) { return UiFixture::canvas(name, sort_order).object(); }
  Object& full(const char* name, Object& parent) {
    Object& o = e.create_object(name, &parent);
    o.add_component<RectTransform>().stretch();
    return o;
  }
};

}  // namespace desktop_test
