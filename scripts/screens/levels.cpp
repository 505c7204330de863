/*
 * Publishes the level list's one field and sets `instance` on start.
 */
#include "scripts/screens/levels.h"

namespace game {

levels::levels() { publish_field("start_postion", &start_postion); }

void levels::start() { instance = this; }

}  // namespace game
