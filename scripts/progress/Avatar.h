/*
 * Declares a panel whose picks are plain indexes into parallel lists. One avatar number selects a
 * button in CharacterImg and a sprite in charctersImg; one flag number selects from flagimages,
 * flagsprit and, when picked through GetFlag, greetings. Entries at the same position must
 * therefore belong together.
 */
#pragma once
#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "scripts/progress/saved_index.h"

#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class InputField;
class Scrollbar;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The profile panel: name, avatar and flag (with its greeting), rank and level progress.
class Avatar : public platform::Component {
 public:
  static constexpr const char* kDefaultName = "Milo Hartwell";
  static constexpr const char* kButtonDefaultName = "Milo";
  // Where GetFlag puts the tick, relative to the chosen button.
  static constexpr platform::Vec2 kFlagTickOffset{-6.3f, 5.6f};

  std::string InName;
  platform::Ref<platform::InputField> InputField;
  platform::Ref<platform::Object> tickcharct;
  std::vector<platform::Ref<platform::Button>> CharacterImg;
  platform::Ref<platform::Object> ContinueBtn;
  std::vector<std::string> charctersImg;  // sprites
  platform::Ref<platform::Image> CharctImg;
  platform::Ref<platform::Object> tickflag;
  std::vector<std::string> flagsprit;  // sprites
  platform::Ref<platform::Image> flagimage;
  std::vector<platform::Ref<platform::Button>> flagimages;
  std::vector<platform::Ref<platform::Image>> greetings;
  // Loaded from the store by on_enable; GetFlag writes the store and leaves this copy alone.
  int falgindex = 0;
  int greetindex = 0;
  platform::Ref<platform::Slider> slider;
  // Divisor in updateprogressbar, so it must stay non-zero.
  int totalLevels = 30;
  int currentlevel = 0;
  platform::Ref<platform::Text> rank;
  std::vector<platform::Ref<platform::Image>> glow;

  Avatar();
  void on_enable() override;
  void start() override;
  void update() override;

  void GetCharct(int Index);
  void GetFlag(int index);
  void GetName();
  void CheckState();
  void ContinueAvatar();
  void OnTweenCompleted();
  void characterCheck();
  void flagcheck();
  void updateprogressbar();
  void checkrank();

  // The main menu's profile button, and the avatar list's scroll bar: scene wiring.
  void set_profile_button(platform::Image* picture, platform::Text* name);
  void set_character_selection_slider(platform::Scrollbar* bar);

 private:
  void show_on_profile_button(int avatar);
  // Moves a tick onto a choice button; hidden when the index names no button.
  void place_tick(platform::Object* tick, const std::vector<platform::Ref<platform::Button>>& buttons, int index,
                  platform::Vec2 at, bool first_child, SavedIndex& check);
  void show_greeting(int index);

  int CharctIndex = 0;
  // Last raw value read by characterCheck; it may lie outside charctersImg.
  int charactNo = 0;
  int flagno = 0;
  platform::Ref<platform::Image> characterImageUserProfileButton;
  platform::Ref<platform::Text> characterNameUserProfileButton;
  platform::Ref<platform::Scrollbar> characterSelectionSlider;

  // Each checker goes with one list. The avatar number is tested by this one against charctersImg
  // and by the next against CharacterImg, since the two lists may differ in length; the flag pair
  // works the same way.
  SavedIndex avatar_index_{"avatar"};
  SavedIndex avatar_button_index_{"avatar"};
  SavedIndex flag_index_{"flag"};
  SavedIndex flag_button_index_{"flag"};
  SavedIndex greeting_index_{"greeting"};
};

}  // namespace game
