#include "scenes/main_menu_scene.h"

#include "platform/audio/audio_source.h"
#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "scenes/game_settings.h"
#include "scenes/persistent_objects.h"
#include "scenes/menu/progress_screens.h"
#include "scenes/profile_art.h"
#include "scenes/spin/spin_wheel_panel.h"
#include "scenes/menu/ball_shop_screen.h"
#include "scenes/menu/course_backdrop.h"
#include "scenes/menu/reward_coin_panel.h"
#include "scenes/reward_routers.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/menus/ModeSelection.h"
#include "scripts/menus/ShareApp.h"
#include "scripts/progress/Mainmenu.h"
#include "scripts/screens/LoadingProgress.h"

#include <string>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using platform::Vec2;
using ui::Rect;

using palette::kCover;
using palette::kGold;

constexpr Color kBackdrop{0.09f, 0.32f, 0.2f, 1};
constexpr Color kScreen{0.04f, 0.07f, 0.1f, 0.92f};
constexpr Color kPlay{0.96f, 0.62f, 0.12f, 1};
constexpr Color kQuiet{0.2f, 0.36f, 0.5f, 1};
constexpr Color kRed{0.75f, 0.2f, 0.18f, 1};

platform::ClipPtr clip(std::string_view name) { return platform::ClipLibrary::shared().get(name); }

// Anchored to the middle of the parent's top edge, so y is negative to go down: the default sits
// 90 units below the top, the exit question 220.
platform::Text& title(Engine& e, Object& parent, std::string words, float y = -90) {
  platform::Text& t = ui::text(e, parent, "title", std::move(words), Rect::at({0.5f, 1}, {0, y}, {900, 110}), 72);
  t.bold = true;
  t.color = kGold;
  return t;
}

void build_main_screen(MenuScene& scene, MenuManager& menu, const GameSettings& settings) {
  Engine& e = scene.engine;
  Object& screen = scene.Mainmmeuscreen;
  // The course behind shows through: the title and the card stand on plates to read over a pale sky.
  ui::portrait(ui::text_plate(e, screen, "titlePlate", Rect::at({0.5f, 1}, {0, -154}, {460, 84})).object(),
               Rect::at({0.5f, 1}, {0, -200}, {460, 96}));
  // Upright, over the row of offers and clear of the profile badge.
  ui::portrait(title(e, screen, "Mini Golf", -150).object(), Rect::at({0.5f, 1}, {0, -200}, {700, 110}));
  ui::button(e, screen, "PlayBtn", "PLAY", Rect::at({0.5f, 0.5f}, {0, 50}, {380, 116}), {"MenuManager.PlayBtnClick()"},
             kPlay);
  ui::button(e, screen, "SettingsBtn", "Settings", Rect::at({0.5f, 0.5f}, {-150, -70}, {280, 88}),
             {"MenuManager.settingBtnClick()"}, kQuiet);
  ui::button(e, screen, "ExitBtn", "Exit", Rect::at({0.5f, 0.5f}, {150, -70}, {280, 88}),
             {"MenuManager.exitBtnClick()"}, kRed);
  // Two rows of two: a phone held upright is only about 650 units wide.
  const float upper = 152, lower = 52;
  ui::button(e, screen, "MoreGamesBtn", "More games", Rect::at({0.5f, 0}, {-115, upper}, {210, 64}),
             {"MenuManager.moregames()"}, kQuiet);
  ui::button(e, screen, "RateUsBtn", "Rate us", Rect::at({0.5f, 0}, {115, upper}, {210, 64}), {"MenuManager.rateus()"},
             kQuiet);
  ui::button(e, screen, "PrivacyBtn", "Privacy", Rect::at({0.5f, 0}, {-115, lower}, {210, 64}),
             {"MenuManager.privacy()"}, kQuiet);
  auto& share = ui::button(e, screen, "ShareBtn", "Share", Rect::at({0.5f, 0}, {115, lower}, {210, 64}),
                           {"ShareApp.shareText()"}, kQuiet);
  auto& share_app = share.object().add_component<ShareApp>();
  share_app.subject = settings.shareSubject;
  share_app.body = settings.shareText;

  // The player's card beside the profile badge: avatar, name, flag and the flag's bird.
  Object& header = ui::group(e, screen, "playerHeader", Rect::at({0, 1}, {400, -70}, {300, 100}));
  // Drawn first, so its plate goes under the title's top edge rather than over it.
  header.transform().set_sibling_index(0);
  ui::text_plate(e, header, "plate", Rect::at({0.5f, 0.5f}, {0, 5}, {300, 86}));
  platform::Image& avatar = ui::image(e, header, "CharctImg", Rect::at({0, 0.5f}, {40, 0}, {76, 76}), {1, 1, 1, 1});
  avatar.raycast_target = false;
  menu.CharctImg = &avatar;
  platform::Text& name = ui::text(e, header, "nameText", "", Rect::at({0, 0.5f}, {190, 22}, {200, 40}), 26,
                                  platform::TextAnchor::middle_left);
  menu.nameText = &name;
  platform::Image& flag = ui::image(e, header, "flagimage", Rect::at({0, 0.5f}, {114, -22}, {48, 32}), {1, 1, 1, 1});
  flag.raycast_target = false;
  menu.flagimage = &flag;
  auto bird = [&](const char* field, const char* label, Color color) {
    platform::Image& b = ui::image(e, header, field, Rect::at({0, 0.5f}, {196, -22}, {96, 30}), color, false);
    b.raycast_target = false;
    ui::text(e, b.object(), "label", label, Rect::fill(), 22);
    return platform::Ref<Object>(&b.object());
  };
  menu.eagle = bird("eagle", "Eagle", {0.55f, 0.38f, 0.2f, 1});
  menu.phoenix = bird("phoenix", "Phoenix", {0.9f, 0.36f, 0.12f, 1});
  menu.parrot = bird("parrot", "Parrot", {0.2f, 0.7f, 0.3f, 1});
  Object& voice = e.create_object("audioSourcenew", &header);
  menu.audioSourcenew = &voice.add_component<platform::AudioSource>();
  for (std::string_view c : {content::clips::pickup, content::clips::click_start, content::clips::plink,
                             content::clips::wallhit, content::clips::click, content::clips::thock})
    menu.audioClips.push_back(clip(c));
}

void build_settings(MenuScene& scene, MenuManager& menu) {
  Engine& e = scene.engine;
  Object& screen = scene.settingscreen;
  title(e, screen, "Settings");
  ui::text(e, screen, "volumeLabel", "Music volume", Rect::at({0.5f, 0.5f}, {0, 175}, {500, 50}), 32);
  Object& track = ui::group(e, screen, "sliderSound", Rect::at({0.5f, 0.5f}, {0, 105}, {520, ui::kMinTouchUnits}));
  auto& slider = track.add_component<platform::Slider>();
  slider.set_value_without_notify(1);
  slider.on_value_changed.add_binding("MenuManager.soundslider()");
  menu.sliderSound = &slider;

  ui::text(e, screen, "qualityLabel", "Graphics quality", Rect::at({0.5f, 0.5f}, {0, 30}, {500, 50}), 32);
  static constexpr const char* kQuality[] = {"Low", "Medium", "High"};
  for (int i = 0; i < 3; ++i) {
    const Rect at = Rect::at({0.5f, 0.5f}, {-205.0f + 205.0f * static_cast<float>(i), -60}, {190, 70});
    auto& b = ui::button(e, screen, std::string("Quality") + kQuality[i], kQuality[i], at,
                         {"MenuManager.QualitySetting(" + std::to_string(i) + ")"}, kQuiet);
    // The chosen one wears a gold frame behind its label.
    platform::Image& frame = ui::image(e, b.object(), "qualityButtonsArray[" + std::to_string(i) + "]",
                                       Rect{{0, 0}, {1, 1}, {0, 0}, {10, 10}, {0.5f, 0.5f}}, kGold, false);
    frame.raycast_target = false;
    frame.object().transform().set_sibling_index(0);
    menu.qualityButtonsArray.push_back(&frame.object());
  }
  ui::button(e, screen, "SaveBtn", "Save", Rect::at({0.5f, 0.5f}, {0, -190}, {260, 76}), {"MenuManager.saveBtn()"},
             kPlay);
}

// Both answers are handled by MenuManager through their bindings, and no widget is needed later,
// so this builder takes no `menu`.
void build_exit(MenuScene& scene) {
  Engine& e = scene.engine;
  Object& screen = scene.exitscreen;
  title(e, screen, "Leave the game?", -220);
  ui::button(e, screen, "YesBtn", "Yes", Rect::at({0.5f, 0.5f}, {-150, -20}, {240, 80}), {"MenuManager.YesExitBtn()"},
             kRed);
  ui::button(e, screen, "NoBtn", "No", Rect::at({0.5f, 0.5f}, {150, -20}, {240, 80}), {"MenuManager.NoExitBtn()"},
             kPlay);
}

void build_loading(MenuScene& scene) {
  ui::loading_progress(scene.engine, scene.loadingscreen,
                       static_cast<float>(ModeSelection::kDelayModeSeconds + ModeSelection::kHandOverSeconds));
}

// Between the main screen going and the ball shop coming after Play: the backdrop alone would
// look like a hang.
void build_wait_after_play(MenuScene& scene, Object& cover) {
  // The watch stays on the cover, which stays up; the caption and bar show only in the gap.
  Object& content = ui::group(scene.engine, cover, "loadingAfterPlay", Rect::fill(), false);
  ui::text_plate(scene.engine, content, "plate", Rect::at({0.5f, 0.5f}, {0, 0}, {640, 170}));
  auto& progress = cover.add_component<LoadingProgress>();
  progress.seconds = static_cast<float>(MenuManager::kBallScreenDelay);
  progress.content = &content;
  progress.bar = &ui::loading_bar(scene.engine, content);
  for (Object* screen : {&scene.Mainmmeuscreen, &scene.settingscreen, &scene.exitscreen, &scene.BallSelectionScreen,
                         &scene.loadingscreen})
    progress.screens.emplace_back(screen);
}

}  // namespace

void build_main_menu_scene(Engine& e) {
  build_persistent_objects(e);
  Object& canvas = ui::canvas(e, "MenuCanvas");
  // The menu stands on a live course; the flat lawn only stands in when there is none.
  if (!build_course_backdrop(e)) ui::image(e, canvas, "backdrop", Rect::fill(), kBackdrop).raycast_target = false;
  Object& wait_after_play = ui::group(e, canvas, "waitAfterPlay", Rect::fill());
  MenuScene scene{e,
                  canvas,
                  ui::safe_area(ui::group(e, canvas, "Mainmmeuscreen", Rect::fill())),
                  ui::panel(e, canvas, "settingscreen", kScreen).object(),
                  ui::panel(e, canvas, "exitscreen", kScreen).object(),
                  ui::panel(e, canvas, "BallSelectionScreen", kScreen).object(),
                  ui::panel(e, canvas, "loadingscreen", kCover).object(),
                  // Shown: the very first menu start leaves it up, the later ones hide it.
                  ui::panel(e, canvas, "spinWheelPanel", kScreen, true).object()};

  const auto settings = shipped_settings();
  // Its awake, which reads the fields set below, waits for the end of the scene's build.
  auto& menu = e.create_object("MenuManager").add_component<MenuManager>();
  menu.Mainmmeuscreen = &scene.Mainmmeuscreen;
  menu.settingscreen = &scene.settingscreen;
  menu.exitscreen = &scene.exitscreen;
  menu.BallSelectionScreen = &scene.BallSelectionScreen;
  menu.loadingscreen = &scene.loadingscreen;
  menu.spinWheelPanel = &scene.spinWheelPanel;
  menu.moreGamesPage = settings->makerPage;
  menu.privacyPage = settings->privacyPage;
  menu.rateUsPage = settings->storePage;
  menu.charctersImg = avatar_sprites();
  menu.flagimages = flag_sprites();
  build_main_screen(scene, menu, *settings);
  build_settings(scene, menu);
  build_exit(scene);
  build_loading(scene);
  build_wait_after_play(scene, wait_after_play);
  Mainmenu& profile = build_progress_screens(scene);
  // The badge shows no flag of its own: the card's is the one on the screen.
  profile.flagimage = menu.flagimage;
  build_main_menu_spin_wheel(scene);
  build_ball_shop_screen(scene);
  build_menu_rewards(scene);
  build_menu_reward_routers(scene);
}

}  // namespace game
