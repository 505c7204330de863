#include "scripts/progress/Avatar.h"

#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/services/events_manager.h"

namespace game {

Avatar::Avatar() {
  publish("GetCharct", &Avatar::GetCharct);
  publish("GetFlag", &Avatar::GetFlag);
  publish("GetName", &Avatar::GetName);
  publish("CheckState", &Avatar::CheckState);
  publish("ContinueAvatar", &Avatar::ContinueAvatar);
  publish("OnTweenCompleted", &Avatar::OnTweenCompleted);
  publish("characterCheck", &Avatar::characterCheck);
  publish("flagcheck", &Avatar::flagcheck);
  publish("updateprogressbar", &Avatar::updateprogressbar);
  publish("checkrank", &Avatar::checkrank);
  publish_field("InputField", &InputField);
  publish_field("tickcharct", &tickcharct);
  publish_field("CharacterImg", &CharacterImg);
  publish_field("ContinueBtn", &ContinueBtn);
  publish_field("CharctImg", &CharctImg);
  publish_field("tickflag", &tickflag);
  publish_field("flagimage", &flagimage);
  publish_field("flagimages", &flagimages);
  publish_field("greetings", &greetings);
  publish_field("slider", &slider);
  publish_field("rank", &rank);
  publish_field("glow", &glow);
  publish_field("characterImageUserProfileButton", &characterImageUserProfileButton);
  publish_field("characterNameUserProfileButton", &characterNameUserProfileButton);
  publish_field("characterSelectionSlider", &characterSelectionSlider);
}

void Avatar::set_profile_button(platform::Image* picture, platform::Text* name) {
  characterImageUserProfileButton = picture;
  characterNameUserProfileButton = name;
}

void Avatar::set_character_selection_slider(platform::Scrollbar* bar) { characterSelectionSlider = bar; }

void Avatar::on_enable() {
  platform::Store& store = platform::Store::of(engine());
  currentlevel = store.get_int("LevelNo", 0);
  if (store.get_int("open", 0) != 0) {
    CharctIndex = store.get_int("avatar", 0);
    place_tick(tickcharct.get(), CharacterImg, CharctIndex, {0, 0}, true, avatar_button_index_);
    falgindex = store.get_int("flag", 0);
    place_tick(tickflag.get(), flagimages, falgindex, {0, 0}, false, flag_button_index_);
    greetindex = store.get_int("greetings", 0);
    show_greeting(greetindex);
  }
  // The saved name goes back into the field, so confirming on a later launch keeps it.
  if (store.has("name"))
    InName = store.get_text("name");
  else if (InName.empty())
    InName = kDefaultName;
  updateprogressbar();
  checkrank();
  if (InputField) InputField->set_text(InName);
  // A field that did not change (an empty saved name) fires no CheckState: the panel must still
  // offer its way out.
  CheckState();
  show_on_profile_button(store.get_int("avatar", 0));
  if (characterNameUserProfileButton)
    characterNameUserProfileButton->text = store.get_text("name", kButtonDefaultName);
  if (events_manager* relay = events_manager::instance.get()) relay->playerprofile();
}

void Avatar::start() {
  platform::Store& store = platform::Store::of(engine());
  currentlevel = store.get_int("LevelNo", 0);
  // "OneTime" is written on the first start, which leaves the panel open; a later start finds it
  // and closes the panel.
  if (store.get_int("OneTime", 0) != 0) {
    object().set_active(false);
    return;
  }
  store.set_int("OneTime", 1);
}

void Avatar::update() {
  const platform::Store& store = platform::Store::of(engine());
  if (CharctImg) {
    // A rejected index leaves the current sprite in place.
    if (auto i = avatar_index_.check(store.get_int("avatar", 0), charctersImg.size())) CharctImg->sprite = charctersImg[*i];
  }
  if (flagimage) {
    if (auto i = flag_index_.check(store.get_int("flag", 0), flagsprit.size())) flagimage->sprite = flagsprit[*i];
  }
}

void Avatar::place_tick(platform::Object* tick, const std::vector<platform::Ref<platform::Button>>& buttons, int index,
                        platform::Vec2 at, bool first_child, SavedIndex& check) {
  if (!tick) return;
  const auto i = check.check(index, buttons.size());
  // A rejected index and an empty slot both end as a null button, and both hide the tick.
  platform::Button* button = i ? buttons[*i].get() : nullptr;
  if (!button) {
    tick->set_active(false);
    return;
  }
  tick->set_parent(&button->object(), false);
  if (first_child) tick->transform().set_as_first_sibling();
  // Set after the reparenting, because an anchored position is relative to the parent.
  if (auto* rt = tick->get_component<platform::RectTransform>()) rt->anchored_position = at;
  tick->set_active(true);
}

void Avatar::show_greeting(int index) {
  // With index 2 the third greeting is turned on and the others off; a rejected index turns all of
  // them off.
  const auto shown = greeting_index_.check(index, greetings.size());
  for (std::size_t g = 0; g < greetings.size(); ++g)
    if (greetings[g]) greetings[g]->object().set_active(shown && *shown == g);
}

void Avatar::show_on_profile_button(int avatar) {
  if (!characterImageUserProfileButton) return;
  // The button keeps a picture: the first avatar stands in for a bad index.
  const auto i = avatar_index_.check(avatar, charctersImg.size());
  if (i)
    characterImageUserProfileButton->sprite = charctersImg[*i];
  else if (!charctersImg.empty())
    characterImageUserProfileButton->sprite = charctersImg.front();
}

// The profile button is refreshed here because update does not touch it; CharctImg follows from
// the store.
void Avatar::GetCharct(int Index) {
  place_tick(tickcharct.get(), CharacterImg, Index, {0, 0}, true, avatar_button_index_);
  platform::Store::of(engine()).set_int("avatar", Index);
  show_on_profile_button(Index);
}

// One index serves both lists: flag 3 also saves greeting 3, so greetings must be in the same
// order as flagimages.
void Avatar::GetFlag(int index) {
  place_tick(tickflag.get(), flagimages, index, kFlagTickOffset, false, flag_button_index_);
  platform::Store& store = platform::Store::of(engine());
  store.set_int("flag", index);
  show_greeting(index);
  store.set_int("greetings", index);
}

void Avatar::GetName() {
  // Without an input field the name becomes empty and is saved that way.
  InName = InputField ? InputField->text() : std::string();
  platform::Store::of(engine()).set_text("name", InName);
  if (characterNameUserProfileButton) characterNameUserProfileButton->text = InName;
}

void Avatar::CheckState() {
  if (ContinueBtn) ContinueBtn->set_active(true);
}

void Avatar::ContinueAvatar() {
  platform::Store::of(engine()).set_int("open", 1);
  GetName();
  object().set_active(false);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
  if (events_manager* relay = events_manager::instance.get()) relay->Player_profile_event();
}

void Avatar::OnTweenCompleted() {
  if (characterSelectionSlider) characterSelectionSlider->set_value(0);
}

// Refreshes the avatar preview once, as update does, and also keeps the raw stored number in
// charactNo, even when no sprite matches it.
void Avatar::characterCheck() {
  charactNo = platform::Store::of(engine()).get_int("avatar", 0);
  if (!CharctImg) return;
  if (auto i = avatar_index_.check(charactNo, charctersImg.size())) CharctImg->sprite = charctersImg[*i];
}

void Avatar::flagcheck() {
  flagno = platform::Store::of(engine()).get_int("flag", 0);
  if (!flagimage) return;
  if (auto i = flag_index_.check(flagno, flagsprit.size())) flagimage->sprite = flagsprit[*i];
}

void Avatar::updateprogressbar() {
  // The casts come before the division: level 15 of 30 gives 0.5, where integers would give 0.
  // totalLevels must not be 0.
  if (slider) slider->set_value(static_cast<float>(currentlevel) / static_cast<float>(totalLevels));
}

// Modes 0 and 1 are ranked by unlocked levels: 5 gives RANK 01, 6 gives RANK 02, and 21 or more
// gives RANK 05. Another mode gets RANK 05 whatever the count. A negative count in mode 0 or 1
// leaves text null, so the label keeps its old words.
void Avatar::checkrank() {
  const platform::Store& store = platform::Store::of(engine());
  const int m = store.get_int("ModeSelected", 0);
  const int L = store.get_int("LevelsUnlocked", 0);
  const char* text = nullptr;
  if (m != 0 && m != 1)
    text = "RANK 05";
  else if (L >= 0 && L <= 5)
    text = "RANK 01";
  else if (L >= 6 && L <= 10)
    text = "RANK 02";
  else if (L >= 11 && L <= 15)
    text = "RANK 03";
  else if (L >= 16 && L <= 20)
    text = "RANK 04";
  else if (L >= 21)
    text = "RANK 05";
  if (text && rank) rank->text = text;
}

}  // namespace game
