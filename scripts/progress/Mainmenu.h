#pragma once
#include "platform/engine/component.h"
#include "scripts/progress/saved_index.h"

#include <string>
#include <vector>

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

// The main menu's holder of the profile, daily-reward and spinner panels, and a display of the
// chosen avatar, name and flag.
class Mainmenu : public platform::Component {
 public:
  static inline platform::Ref<Mainmenu> Instance;

  platform::Ref<platform::Object> Avatar;
  platform::Ref<platform::Object> Dailyreward;
  platform::Ref<platform::Object> Spiner;
  std::vector<std::string> charctersImg;  // sprites
  platform::Ref<platform::Image> CharctImg;
  platform::Ref<platform::Text> nameText;
  std::vector<std::string> flagsprit;  // sprites
  platform::Ref<platform::Image> flagimage;

  Mainmenu();
  void start() override;

  void characterCheckk();
  void flagcheck();

  // The openers and the calendar's close button: the panels are shown and hidden from the scene.
  void OpenAvatar();
  void OpenDailyreward();
  void CloseDailyreward();

 private:
  int charactNo = 0;
  std::string charctName;
  int flagno = 0;
  SavedIndex avatar_index_{"avatar"};
  SavedIndex flag_index_{"flag"};
};

}  // namespace game
