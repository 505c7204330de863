#pragma once
// A coin display any screen can carry: a coin and the balance "coins", kept up to date every frame
// by its updatecoins; its text is "coinstext".
#include "platform/engine/engine.h"
#include "scenes/ui_helpers.h"

#include <string>

namespace game {
class updatecoins;
}

namespace game::ui {

// With isPanel the display reads as earnings ("Total Earnings :   " and the balance).
updatecoins& coin_display(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                          bool isPanel = false);

}  // namespace game::ui
