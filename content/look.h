#pragma once
// What the game's window draws with that is not in a scene: its pictures and surface grain.
#include "platform/desktop/window/front_end.h"

namespace content {

void apply_look(platform::desktop::FrontEndOptions& options);

}  // namespace content
