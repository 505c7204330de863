#pragma once
// The least a windowed run can cost on this machine: the same window and GL context as the game,
// one shaded full-screen triangle a frame, held to 60 frames a second. Its memory and frame figures
// are the floor the game's own are measured against.
#include "platform/desktop/window/frame_stats.h"
#include "platform/desktop/window/gl_window.h"

#include <string>

namespace platform::desktop {

struct BareWindowRun {
  FrameFigures figures;  // taken while the window is still open
  std::string renderer;  // the GL renderer's name
};

// Shows frames for `seconds` (or until the window is closed). False with the reason in *error
// when the window or the shader cannot be made.
bool run_bare_window(const WindowOptions& options, double seconds, BareWindowRun& out, std::string* error);

}  // namespace platform::desktop
