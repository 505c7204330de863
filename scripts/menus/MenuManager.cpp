#include "scripts/menus/MenuManager.h"

#include "platform/audio/audio_source.h"
#include "platform/device/device_actions.h"
#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/services/RemoteSettingsInitializer.h"
#include "scripts/sound/soundManager1.h"

namespace game {

namespace {

// An unset reference is skipped, so a scene may lack one of the screens without its handlers
// failing.
void show(const platform::Ref<platform::Object>& o, bool shown) {
  if (o) o->set_active(shown);
}

// What a flag brings with it: the bird object to show and the position in `audioClips` of the
// sound to play.
struct FlagLook {
  int bird;  // 0 eagle, 1 parrot, 2 phoenix
  int clip;
};

// Flags 9 and above take the phoenix and clip 4.
FlagLook flag_look(int flag) {
  // The position in the table is the flag number: flag 1 gives the parrot with clip 0, and flag 7
  // the phoenix with clip 2. Negative numbers take the same fallback as those past the end.
  static constexpr FlagLook looks[] = {{0, 4}, {1, 0}, {0, 5}, {0, 3}, {2, 4}, {2, 4}, {0, 4}, {2, 2}, {1, 1}};
  if (flag >= 0 && flag < static_cast<int>(std::size(looks))) return looks[flag];
  return {2, 4};
}

}  // namespace

MenuManager::MenuManager() {
  publish("SetPlayerPraf", &MenuManager::SetPlayerPraf);
  publish("PlayBtnClick", &MenuManager::PlayBtnClick);
  publish("delayball", &MenuManager::delayball);
  publish("exitBtnClick", &MenuManager::exitBtnClick);
  publish("YesExitBtn", &MenuManager::YesExitBtn);
  publish("NoExitBtn", &MenuManager::NoExitBtn);
  publish("settingBtnClick", &MenuManager::settingBtnClick);
  publish("saveBtn", &MenuManager::saveBtn);
  publish("BallSelectionback", &MenuManager::BallSelectionback);
  publish("soundslider", &MenuManager::soundslider);
  publish("musicslider", &MenuManager::musicslider);
  publish("QualitySetting", &MenuManager::QualitySetting);
  publish("moregames", &MenuManager::moregames);
  publish("privacy", &MenuManager::privacy);
  publish("rateus", &MenuManager::rateus);
  publish("rwrdcncle", &MenuManager::rwrdcncle);
  publish("PlayRCAd", &MenuManager::PlayRCAd);
  publish("ShowInterstitialAd", &MenuManager::ShowInterstitialAd);
  publish("ShowLoadingScreenWithBigBanner", &MenuManager::ShowLoadingScreenWithBigBanner);
  publish("characterCheck", &MenuManager::characterCheck);
  publish("flagcheck", &MenuManager::flagcheck);
  publish("BtnClickingSound", &MenuManager::BtnClickingSound);
  publish_field("Mainmmeuscreen", &Mainmmeuscreen);
  publish_field("exitscreen", &exitscreen);
  publish_field("settingscreen", &settingscreen);
  publish_field("BallSelectionScreen", &BallSelectionScreen);
  publish_field("loadingscreen", &loadingscreen);
  publish_field("sliderSound", &sliderSound);
  publish_field("qualityButtonsArray", &qualityButtonsArray);
  publish_field("spinWheelPanel", &spinWheelPanel);
  publish_field("CharctImg", &CharctImg);
  publish_field("nameText", &nameText);
  publish_field("flagimage", &flagimage);
  publish_field("eagle", &eagle);
  publish_field("phoenix", &phoenix);
  publish_field("parrot", &parrot);
}

void MenuManager::awake() {
  // This runs for each menu that wakes, including one that does not become `instance`.
  SetPlayerPraf();
  // A second menu neither replaces the first nor goes away.
  if (!instance) instance = this;
  // Without a saved choice the highlight falls on entry 1, the second button.
  show_quality(platform::Store::of(engine()).get_int("Quality", 1));
}

void MenuManager::on_enable() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowAdpBanner();
}

void MenuManager::start() {
  if (RemoteSettingsInitializer* remote = RemoteSettingsInitializer::instance.get()) remote->FetchDataAsync();
  // The ad cooldown is fetched right after the remote settings' own fetch.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->FetchRemoteforCoolTimer();
  if (platform::Object* tagged = engine().find_with_tag("sound")) s = tagged;
  // The header shows the saved profile from the start, not only after the profile is confirmed.
  characterCheck();
  flagcheck();
  auto& store = platform::Store::of(engine());
  if (store.get_int("levelback", 0) == 1) {
    show(BallSelectionScreen, true);
    show(Mainmmeuscreen, false);
  }
  show_volume_in_force();
  if (soundManager1* music = soundManager1::instance.get()) {
    music->MainMenuOn();
    music->GamecompleteOff();
    music->failOff();
    music->GamePlayOff();
  }
  if (store.get_int("FirstSpin", 0) == 0) {
    // The very first menu leaves the spin wheel as the scene has it, and logs no menu event.
    store.set_int("FirstSpin", 1);
    return;
  }
  show(spinWheelPanel, false);
  platform::Analytics::of(engine()).log_event("main_menu_enter");
  platform::log::info("main_menu_enter");
}

// Fills in missing saved values and can run on each menu visit, because the coin and level
// defaults leave existing progress alone.
void MenuManager::SetPlayerPraf() {
  auto& store = platform::Store::of(engine());
  // Tests for the key, not for the value: a player who has spent everything has 0 coins stored and
  // must not be given 300 again.
  if (!store.has("coins")) store.set_int("coins", 300);
  // Here the value is tested, so a missing count and a stored 0 both become 1, and the first level
  // is open in the level list.
  if (store.get_int("Levels_golf", 0) == 0) store.set_int("Levels_golf", 1);
  if (store.has("tutorial")) store.set_int("tutorial", 0);
}

void MenuManager::click_sound() {
  if (soundManager1* music = soundManager1::instance.get()) music->BtnclickSound();
}

void MenuManager::request_interstitial() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

void MenuManager::PlayBtnClick() {
  click_sound();
  // The ball screen follows 4.3 seconds after the tap, while the main screen goes at once; in
  // between, this handler leaves neither of them showing.
  invoke(&MenuManager::delayball, kBallScreenDelay, "delayball");
  show(Mainmmeuscreen, false);
  platform::Analytics::of(engine()).log_event("Play_Button_Clicked");
}

void MenuManager::delayball() { show(BallSelectionScreen, true); }

void MenuManager::exitBtnClick() {
  show(exitscreen, true);
  show(Mainmmeuscreen, false);
  click_sound();
  platform::Analytics::of(engine()).log_event("exit_btn_clicked");
  platform::log::warning("exit_btn_clicked");
}

void MenuManager::YesExitBtn() {
  click_sound();
  platform::device_actions().quit();
}

void MenuManager::NoExitBtn() {
  show(exitscreen, false);
  show(Mainmmeuscreen, true);
  click_sound();
  request_interstitial();
  platform::Analytics::of(engine()).log_event("exit_Nobtn_clicked");
}

void MenuManager::settingBtnClick() {
  show_volume_in_force();
  show(settingscreen, true);
  show(Mainmmeuscreen, false);
}

// Writes nothing to the store. `QualitySetting` has already saved its choice at the tap, so
// closing the screen is only a switch back.
void MenuManager::saveBtn() {
  show(settingscreen, false);
  show(Mainmmeuscreen, true);
  request_interstitial();
}

void MenuManager::BallSelectionback() {
  show(BallSelectionScreen, false);
  show(Mainmmeuscreen, true);
  click_sound();
  request_interstitial();
}

// Sets the volume directly on the menu music's source. The slider value is not stored here, and
// without a sound manager or a slider nothing happens.
void MenuManager::musicslider() {
  soundManager1* music = soundManager1::instance.get();
  if (!music || !sliderSound) return;
  music->mainmenu->set_volume(sliderSound->value());
}

// The music manager outlives the menu and keeps the volume set; a new slider starts full.
void MenuManager::show_volume_in_force() {
  const soundManager1* music = soundManager1::instance.get();
  if (!music || !sliderSound || !music->mainmenu) return;
  sliderSound->set_value_without_notify(music->mainmenu->volume());
}

void MenuManager::soundslider() {
  musicslider();
  platform::Store::of(engine()).set_int("PlaySound", 1);
}

// Only switches a highlight on; a caller changing the choice must first clear the others. The
// index may come from the store, so one without a button is logged and ignored: with 3 buttons, 0
// to 2 are valid.
void MenuManager::show_quality(int index) {
  if (index < 0 || index >= static_cast<int>(qualityButtonsArray.size())) {
    platform::log::warning("MenuManager: no quality highlight {} (there are {})", index, qualityButtonsArray.size());
    return;
  }
  show(qualityButtonsArray[static_cast<std::size_t>(index)], true);
}

void MenuManager::QualitySetting(int index) {
  // Rejected before the store is touched, so a bad index leaves both the saved choice and the
  // highlight as they were.
  if (index < 0 || index > 2) return;
  platform::Store::of(engine()).set_int("Quality", index);
  // All highlights go off first because `show_quality` hides nothing; otherwise the previous
  // choice would stay lit beside the new one.
  for (const auto& highlight : qualityButtonsArray) show(highlight, false);
  show_quality(index);
}

void MenuManager::moregames() { platform::device_actions().open_url(moreGamesPage); }
void MenuManager::privacy() { platform::device_actions().open_url(privacyPage); }
void MenuManager::rateus() { platform::device_actions().open_url(rateUsPage); }

// The remote switch decides whether a request is made when this is called.
void MenuManager::rwrdcncle() {
  if (platform::RemoteSettings::of(engine()).get_bool("golf_zel_rwrd_cancle")) request_interstitial();
}

// Two conditions must both hold before a request is made: the remote switch named by `key` is on,
// and "RemoveAds" is 0. Any other "RemoveAds" value stops it.
void MenuManager::PlayRCAd(std::string key) {
  if (!platform::RemoteSettings::of(engine()).get_bool(key)) return;
  if (platform::Store::of(engine()).get_int("RemoveAds", 0) != 0) return;
  request_interstitial();
}

void MenuManager::ShowInterstitialAd() { request_interstitial(); }

void MenuManager::ShowLoadingScreenWithBigBanner() { show(loadingscreen, true); }

// Reads the profile afresh on each call, so calling it again after an edit updates the header. The
// name is set before the picture checks and so appears even when there is no picture to show.
void MenuManager::characterCheck() {
  auto& store = platform::Store::of(engine());
  charactNo = store.get_int("avatar", 0);
  charctName = store.get_text("name", "");
  if (nameText) nameText->text = charctName;
  if (!CharctImg) return;
  // With 5 pictures, avatars 0 to 4 are valid. A stored 5 is logged and the sprite cleared, so
  // that the picture of an earlier avatar does not stay beside the new name.
  if (charactNo < 0 || charactNo >= static_cast<int>(charctersImg.size())) {
    platform::log::warning("MenuManager: no avatar picture {} (there are {})", charactNo, charctersImg.size());
    CharctImg->sprite.clear();
    return;
  }
  CharctImg->sprite = charctersImg[static_cast<std::size_t>(charactNo)];
}

// Picture, bird and sound are handled separately: a flag number with no picture still gets its
// bird and clip through `flag_look`. Each call also starts the sound again when its clip exists.
void MenuManager::flagcheck() {
  flagno = platform::Store::of(engine()).get_int("flag", 0);
  if (flagimage) {
    if (flagno >= 0 && flagno < static_cast<int>(flagimages.size())) {
      flagimage->sprite = flagimages[static_cast<std::size_t>(flagno)];
    } else {
      platform::log::warning("MenuManager: no flag picture {} (there are {})", flagno, flagimages.size());
      flagimage->sprite.clear();
    }
  }
  const FlagLook look = flag_look(flagno);
  // The three comparisons use the same number, so one bird is shown and the other two are hidden,
  // whatever was visible before.
  show(eagle, look.bird == 0);
  show(parrot, look.bird == 1);
  show(phoenix, look.bird == 2);
  // The table's highest clip number is 5, so six clips serve every flag. With a shorter list, a
  // missing clip leaves the source untouched: flag 2 needs clip 5 and starts nothing when there
  // are only five.
  if (!audioSourcenew || look.clip >= static_cast<int>(audioClips.size())) return;
  audioSourcenew->clip = audioClips[static_cast<std::size_t>(look.clip)];
  audioSourcenew->play();
}

void MenuManager::BtnClickingSound() {}

}  // namespace game
