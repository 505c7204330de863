/*
 * Copies the saved avatar, name and flag into the menu's widgets and switches the avatar and
 * daily-reward panels on and off. The constructor publishes the methods by name. start reads
 * nothing from the store, so characterCheckk and flagcheck have to be called again whenever the
 * saved values change.
 */
#include "scripts/progress/Mainmenu.h"

#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

Mainmenu::Mainmenu() {
  publish("characterCheckk", &Mainmenu::characterCheckk);
  publish("flagcheck", &Mainmenu::flagcheck);
  publish("OpenAvatar", &Mainmenu::OpenAvatar);
  publish("OpenDailyreward", &Mainmenu::OpenDailyreward);
  publish("CloseDailyreward", &Mainmenu::CloseDailyreward);
  publish_field("Avatar", &Avatar);
  publish_field("Dailyreward", &Dailyreward);
  publish_field("Spiner", &Spiner);
  publish_field("CharctImg", &CharctImg);
  publish_field("nameText", &nameText);
  publish_field("flagimage", &flagimage);
}

void Mainmenu::start() { Instance = this; }

void Mainmenu::characterCheckk() {
  const platform::Store& store = platform::Store::of(engine());
  charactNo = store.get_int("avatar", 0);
  charctName = store.get_text("name");
  // Written before the image check, so the name shows even on a menu without an avatar image.
  if (nameText) nameText->text = charctName;
  if (!CharctImg) return;
  // When check gives no index, the image keeps the sprite it had.
  if (auto i = avatar_index_.check(charactNo, charctersImg.size())) CharctImg->sprite = charctersImg[*i];
}

void Mainmenu::flagcheck() {
  flagno = platform::Store::of(engine()).get_int("flag", 0);
  if (!flagimage) return;
  if (auto i = flag_index_.check(flagno, flagsprit.size())) flagimage->sprite = flagsprit[*i];
}

void Mainmenu::OpenAvatar() {
  if (Avatar) Avatar->set_active(true);
}

void Mainmenu::OpenDailyreward() {
  if (Dailyreward) Dailyreward->set_active(true);
}

void Mainmenu::CloseDailyreward() {
  if (Dailyreward) Dailyreward->set_active(false);
}

}  // namespace game
