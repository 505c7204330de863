#pragma once
#include "platform/engine/component.h"

#include <string>

namespace game {

// The share button: hands the subject and the link to the phone's share sheet.
class ShareApp : public platform::Component {
 public:
  std::string subject = "golf game";
  std::string body;  // the game's store page (configuration)

  ShareApp();
  void shareText();
};

}  // namespace game
