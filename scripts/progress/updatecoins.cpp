/*
 * Polls the store instead of being told of changes, with a missing balance shown as 0; coinstext
 * must be bound before the first update.
 */
#include "scripts/progress/updatecoins.h"

#include "platform/store/store.h"
#include "platform/ui/text.h"

#include <string>

namespace game {

updatecoins::updatecoins(bool isPanel) : isPanel(isPanel) { publish_field("coinstext", &coinstext); }

void updatecoins::update() {
  const std::string coins = std::to_string(platform::Store::of(engine()).get_int("coins", 0));
  coinstext->text = isPanel ? kPanelPrefix + coins : coins;
}

}  // namespace game
