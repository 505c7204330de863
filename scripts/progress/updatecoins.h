#pragma once
#include "platform/engine/component.h"

namespace platform {
class Text;
}

namespace game {

// A coin display: shows the balance "coins" every frame, whoever changed it.
class updatecoins : public platform::Component {
 public:
  static constexpr const char* kPanelPrefix = "Total Earnings :   ";

  platform::Ref<platform::Text> coinstext;

  // A display on a result panel reads as earnings.
  explicit updatecoins(bool isPanel = false);
  void update() override;

 private:
  bool isPanel = false;
};

}  // namespace game
