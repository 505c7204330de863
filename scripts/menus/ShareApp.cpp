/*
 * Passes the configured subject and body to the device's share action.
 */
#include "scripts/menus/ShareApp.h"

#include "platform/device/device_actions.h"

namespace game {

ShareApp::ShareApp() { publish("shareText", &ShareApp::shareText); }

void ShareApp::shareText() { platform::device_actions().share(subject, body); }

}  // namespace game
