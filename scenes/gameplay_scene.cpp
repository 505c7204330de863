#include "scenes/gameplay_scene.h"

#include "platform/audio/audio_source.h"
#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/audio_helpers.h"
#include "scenes/persistent_objects.h"
#include "scenes/reward_routers.h"
#include "scenes/spin/spin_wheel_panel.h"
#include "scenes/menu/coin_display.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/menus/GameMenu.h"
#include "scripts/menus/LevelSelection.h"
#include "scripts/play/CameraFollow.h"
#include "scripts/play/CameraRotation.h"
#include "scripts/play/InputManager.h"
#include "scripts/play/LevelManager.h"
#include "scripts/play/rotation.h"
#include "scripts/screens/NewTutorial.h"
#include "scripts/screens/OnSceneLoading.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/levels.h"
#include "scripts/screens/tutorial.h"
#include "scripts/sound/SoundManager.h"

#include <fmt/format.h>

#include <string>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using platform::Vec2;
using platform::Vec3;
using ui::Rect;

using palette::kCover;
using palette::kGreen;
using palette::kBlue;
using palette::kGrey;
using palette::kGold;
using palette::kDarkLabel;

// Slightly see-through, so what lies behind a pause or result panel stays faintly visible; kBox is
// opaque because it carries the unlock offer's text over the dimmed level list.
constexpr Color kPanel{0.04f, 0.07f, 0.1f, 0.88f};
constexpr Color kBox{0.07f, 0.1f, 0.14f, 1};

// Buttons stacked in a column, centred, from the top down.
Rect column_slot(int i) { return Rect::at({0.5f, 0.5f}, {0, 130 - 94.0f * static_cast<float>(i)}, {340, 88}); }

void build_effects(Engine& e) {
  Object& root = e.create_object("SoundManager");
  auto& fx = root.add_component<SoundManager>();
  fx.fxSource = audio::child_source(e, root, "fxSource", nullptr, false, true);
  fx.gameOverFx = audio::clip(content::clips::fail);
  fx.gameCompleteFx = audio::clip(content::clips::plink);
  fx.wallhit = audio::clip(content::clips::wallhit);
  fx.shotFx = audio::clip(content::clips::thock);
}

void build_camera_rig(Engine& e, const Vec3& spawn) {
  Object& rig = e.create_object("CameraRig");
  rig.transform().set_position(spawn);
  auto& follow = rig.add_component<CameraFollow>();
  // Across the ground only: the view keeps its height when the ball drops into the cup.
  follow.activeVectors = {true, false, true};
  rig.add_component<CameraRotation>();
  Object& cam = e.create_object("Main Camera", &rig);
  cam.set_tag(platform::Camera::kMainTag);
  cam.transform().set_local_position({0, 3.2f, -5.2f});
  cam.transform().set_local_euler_angles({28, 0, 0});
  // Upright, the course still spans the screen's width with some lawn beside it.
  cam.add_component<platform::Camera>().min_horizontal_fov = 50;
}

Object& build_level3_anim(Engine& e) {
  Object& o = e.create_object("level3Anim");
  o.transform().set_position({0, 2.2f, 0});
  o.transform().set_local_scale({0.5f, 0.5f, 0.08f});
  o.add_component<platform::MeshRenderer>(platform::Mesh::cylinder(), kGold);
  auto& spin = o.add_component<rotation>();
  spin.ratationspeed = 120;
  // Starts inactive; the caller stores the object in LevelManager::level3Anim, through which it
  // can be switched on.
  o.set_active(false);
  return o;
}

// Makes a cover with a caption and a progress bar. It returns the object rather than the script
// because its callers differ: UIManager's two covers are kept as OnSceneLoading components,
// LevelSelection's as an object.
Object& build_overlay(Engine& e, Object& canvas, std::string name, std::string caption) {
  platform::Image& cover = ui::panel(e, canvas, std::move(name), kCover, false);
  auto& loading = cover.object().add_component<OnSceneLoading>();
  ui::text(e, cover.object(), "caption", std::move(caption), Rect::at({0.5f, 0.55f}, {0, 0}, {600, 80}), 48);
  loading.loadingBar = &ui::fill_bar(e, cover.object(), "loadingBar", Rect::at({0.5f, 0.4f}, {0, 0}, {640, 30}), kGreen);
  return cover.object();
}

// The step tutorial of the first level, under the HUD canvas.
void build_step_tutorial(Engine& e, Object& canvas) {
  Object& tut = ui::safe_area(ui::group(e, canvas, "tut", Rect::fill()));
  // Over the hint, under the panels and loading covers.
  if (platform::Transform* hint = canvas.transform().find("tutorialPanel"))
    tut.transform().set_sibling_index(hint->sibling_index() + 1);
  auto& steps = tut.add_component<tutorial>();
  // The first step stays up for the whole sequence, so the later ones sit under it.
  // Each step on its own plate over the view; the plate is what the tutorial shows and hides.
  auto step = [&](std::string name, std::string words, float height = 0.76f) -> Object& {
    Object& plate = ui::text_plate(e, tut, std::move(name), Rect::at({0.5f, height}, {0, 0}, {760, 64})).object();
    ui::portrait(plate, Rect::at({0.5f, height}, {0, 0}, {680, 64}));
    ui::text(e, plate, "label", std::move(words), Rect::fill(), 34).color = kGold;
    plate.set_active(false);
    return plate;
  };
  steps.step1 = &step("step1", "Press on the ball", 0.86f);
  steps.step2 = &step("step2", "Pull back to set the power");
  steps.step3 = &step("step3", "Let go to shoot");
  steps.step4 = &step("step4", "Drag anywhere else to turn the view");
  steps.completetext = &step("completetext", "You are ready!");
  steps.skipbutton =
      &ui::button(e, tut, "skipbutton", "Skip", Rect::at({1, 0}, {-110, 60}, {180, 64}), {"tutorial.skip"}, kGrey).object();
  steps.tut = &tut;
}

// Wraps a course template: the new build makes the course first, then the tutorial, and returns
// the course object, so whoever runs it sees the same result as from the plain template. The
// tutorial is a child of the canvas, not of the course, and so does not go away with it.
platform::Template with_step_tutorial(platform::Template course, platform::Ref<Object> canvas) {
  platform::Template t;
  t.name = course.name.empty() ? "course with tutorial" : course.name;
  // The course is captured by value because the caller overwrites the very field it came from; the
  // build, which runs later, needs its own copy. The canvas too is used only when the build runs.
  t.build = [course, canvas](Engine& e) -> Object& {
    // An empty template has nothing to call, so a bare object stands in and the build still has
    // something to return.
    Object& made = course ? course.build(e) : e.create_object("course");
    build_step_tutorial(e, *canvas);
    return made;
  };
  return t;
}

void build_hud(Engine& e, Object& canvas, UIManager& ui, LevelManager& lm) {
  Object& hud = ui::safe_area(ui::group(e, canvas, "gameMenu", Rect::fill(), false));
  ui.gameMenu = &hud;
  // The HUD first shows when a level starts: that is the start of play.
  hud.add_component<GameMenu>();
  // One plate under the top row, from the left edge to the pause button.
  ui::text_plate(e, hud, "topPlate", Rect{{0, 1}, {1, 1}, {-60, -40}, {-140, 58}, {0.5f, 0.5f}});
  ui.levelText = &ui::text(e, hud, "levelText", "", Rect::at({0, 1}, {170, -40}, {300, 50}), 32,
                           platform::TextAnchor::middle_left);
  ui::text(e, hud, "shots label", "Shots", Rect::at({0.5f, 1}, {-40, -40}, {140, 50}), 28);
  ui.shotText = &ui::text(e, hud, "shotText", "", Rect::at({0.5f, 1}, {50, -40}, {80, 50}), 36);
  ui.timertex = &ui::text(e, hud, "timertex", "", Rect::at({1, 1}, {-250, -40}, {140, 50}), 32);
  Object& controls = ui::group(e, hud, "gameui", Rect::fill());
  lm.gameui = &controls;
  ui.powerBar = &ui::fill_bar(e, controls, "powerBar", Rect::at({0.5f, 0}, {0, 50}, {420, 28}), {0.95f, 0.35f, 0.2f, 1});
  ui::icon_button(e, controls, "pausebutton", ui::Icon::pause, Rect::at({1, 1}, {-70, -50}, {90, 72}), {"UIManager.pasuebtn"});
}

void build_result_panels(Engine& e, Object& canvas, UIManager& ui, LevelManager& lm) {
  auto title = [&](Object& panel, std::string words) {
    ui::text(e, panel, "title", std::move(words), Rect::at({0.5f, 0.86f}, {0, 0}, {800, 90}), 60).bold = true;
  };

  Object& pause = ui::panel(e, canvas, "pausepanel", kPanel).object();
  ui.pausepanel = &pause;
  title(pause, "Paused");
  ui::button(e, pause, "resume", "Resume", column_slot(0), {"UIManager.resumebtn", "UIManager.show_Pause_resume_event"});
  ui::button(e, pause, "restart", "Restart", column_slot(1),
             {"UIManager.restartbtn", "UIManager.show_Pause_restart_event"}, kBlue);
  ui::button(e, pause, "home", "Main menu", column_slot(2), {"UIManager.PauseHome"}, kGrey);

  Object& fail = ui::panel(e, canvas, "gamefailscreen", kPanel).object();
  ui.gamefailscreen = &fail;
  title(fail, "Level failed");
  ui::button(e, fail, "retry", "Retry", column_slot(0), {"UIManager.restartbtnfail", "UIManager.show_fail_restart_event"});
  ui::button(e, fail, "level list", "Levels", column_slot(1), {"UIManager.Levels"}, kBlue);
  ui::button(e, fail, "home", "Home", column_slot(2), {"UIManager.HomeBtn", "UIManager.show_fail_home_event"}, kBlue);
  ui::button(e, fail, "main menu", "Main menu", column_slot(3), {"UIManager.MainMenuClick"}, kGrey);
  ui::button(e, fail, "ball shop", "Balls", column_slot(4), {"UIManager.levelback"}, kGrey);

  Object& done = ui::panel(e, canvas, "gamecompletescreen", kPanel).object();
  ui.gamecompletescreen = &done;
  title(done, "Level complete!");
  ui.levelcoins = &ui::text(e, done, "levelcoins", "", Rect::at({0.5f, 0.68f}, {0, 0}, {700, 60}), 36);
  ui.levelcoins->color = kGold;
  Object& next = ui::button(e, done, "nextbutton", "Next level", column_slot(0), {"UIManager.next"}).object();
  lm.nextbutton = &next;
  ui.nextBtn = &next;
  Object& home = ui::button(e, done, "homebutton", "Home", column_slot(0),
                            {"UIManager.HomeBtn", "UIManager.show_complete_home_event"}, kBlue)
                     .object();
  home.set_active(false);
  lm.homebutton = &home;
  ui.retryBtn = &ui::button(e, done, "retryBtn", "Play on", column_slot(1), {"UIManager.NextRetryBtn"}, kBlue).object();
  ui::button(e, done, "main menu", "Main menu", column_slot(2), {"UIManager.MainMenuClick"}, kGrey);
  ui::button(e, done, "ball shop", "Balls", column_slot(3), {"UIManager.levelback"}, kGrey);
  build_gameplay_reward_routers(e, done);

  Object& tutorial_done = ui::panel(e, canvas, "completetoturiol", kPanel).object();
  ui.completetoturiol = &tutorial_done;
  title(tutorial_done, "Tutorial complete");
  platform::Button& close = ui::button(e, tutorial_done, "close", "Play", column_slot(1), {});
  platform::Ref<Object> panel_ref = &tutorial_done;
  close.on_click.add_listener([panel_ref] {
    if (Object* p = panel_ref.get()) p->set_active(false);
  });
}

// The unlock offer over the level list: the balance, the coin price and the video.
Object& build_unlock_offer(Engine& e, Object& parent, LevelSelection& select, int count) {
  Object& offer = ui::panel(e, parent, "AlertPanel", {0, 0, 0, 0.6f}).object();
  Object& box = ui::image(e, offer, "box", Rect::at({0.5f, 0.5f}, {0, 0}, {760, 500}), kBox).object();
  ui::text(e, box, "title", "Unlock the next level", Rect::at({0.5f, 1}, {0, -60}, {700, 70}), 44).bold = true;
  ui::coin_display(e, box, "coins", Rect::at({0.5f, 1}, {0, -135}, {240, 64}));
  // The label is formatted from LevelSelection::kUnlockPrice, so a changed price shows here
  // without editing the text.
  ui::button(e, box, "unlock with coins", fmt::format("Unlock for {} coins", LevelSelection::kUnlockPrice),
             Rect::at({0.5f, 0.5f}, {0, 10}, {420, 76}), {"LevelSelection.LevelsUnlockwithcoins"}, kGold)
      .object()
      .get_component_in_children<platform::Text>(true)
      ->color = kDarkLabel;
  // One per lockable level, all in one spot: only the next level's is shown.
  for (int k = 0; k + 1 < count; ++k) {
    // With 3 levels k takes 0 and 1, giving two buttons, since the first level needs no unlocking.
    // With one level or none the loop makes no button.
    platform::Button& video = ui::button(e, box, fmt::format("videorewardedbtn[{}]", k), "Watch a video to unlock",
                                         Rect::at({0.5f, 0.5f}, {0, -80}, {420, 76}),
                                         {"RewardManagerMediation.ShowRewardedAd(1)"}, kBlue);
    // Both switches start off: the button has to be made visible and also interactable before it
    // can be pressed.
    video.interactable = false;
    video.object().set_active(false);
    // Unlike the per-level lists filled in build_level_list, this one has no empty entry in front,
    // so its first button is at index 0.
    select.videorewardedbtn.emplace_back(&video.object());
  }
  platform::Text& short_of = ui::text(e, box, "enoughtext", "Not enough coins",
                                      Rect::at({0.5f, 0.5f}, {0, 80}, {500, 50}), 34);
  short_of.color = {1, 0.45f, 0.4f, 1};
  short_of.object().set_active(false);
  select.enoughtext = &short_of.object();
  // Hiding the offer is done by the listener added below, alongside the named action.
  platform::Button& close = ui::button(e, box, "close", "Not now", Rect::at({0.5f, 0}, {0, 60}, {240, 64}),
                                       {"LevelSelection.buttonsound"}, kGrey);
  platform::Ref<Object> offer_ref = &offer;
  close.on_click.add_listener([offer_ref] {
    if (Object* o = offer_ref.get()) o->set_active(false);
  });
  return offer;
}

LevelSelection& build_level_list(Engine& e, Object& canvas, UIManager& ui, int count) {
  Object& list = ui::panel(e, canvas, "mainMenu", kCover).object();
  ui.mainMenu = &list;
  auto& marker = list.add_component<levels>();
  marker.start_postion = &ui::group(e, list, "start_postion", Rect::at({0.5f, 0.5f}, {0, 0}, {10, 10}));
  ui::text(e, list, "title", "Choose a level", Rect::at({0.5f, 0.88f}, {0, 0}, {800, 80}), 56).bold = true;
  ui::coin_display(e, list, "coins", Rect::at({1, 1}, {-150, -50}, {240, 70}));
  // Back to the ball shop, where the mode and the ground are chosen again.
  ui::button(e, list, "back", "Back", Rect::at({0, 1}, {110, -50}, {150, 56}), {"UIManager.levelback"}, kGrey);
  Object& panel = ui::group(e, list, "LevelSelection", Rect::fill());
  auto& select = panel.add_component<LevelSelection>();
  Object& grid = ui::group(e, panel, "container", Rect::at({0.5f, 0.45f}, {0, 0}, {900, 460}));
  // Upright, four columns of five.
  ui::portrait(grid, Rect::at({0.5f, 0.5f}, {0, 0}, {700, 700}));
  ui.container = &grid;
  // Position 0 is no level.
  select.glowImage.emplace_back();
  select.unlocked_level.emplace_back();
  select.locked_level.emplace_back();
  constexpr int kColumns = 5;
  for (int i = 0; i < count; ++i) {
    const int number = i + 1;
    const float x = -360.0f + 180.0f * static_cast<float>(i % kColumns);
    const float y = 170.0f - 115.0f * static_cast<float>(i / kColumns);
    Object& slot = ui::group(e, grid, fmt::format("level {}", number), Rect::at({0.5f, 0.5f}, {x, y}, {150, 95}));
    const Vec2 upright{-255.0f + 170.0f * static_cast<float>(i % 4), 260.0f - 130.0f * static_cast<float>(i / 4)};
    ui::portrait(slot, Rect::at({0.5f, 0.5f}, upright, {150, 95}));
    platform::Image& glow = ui::image(e, slot, fmt::format("glowImage[{}]", number),
                                      Rect::at({0.5f, 0.5f}, {0, 0}, {168, 113}), kGold, false);
    glow.raycast_target = false;
    select.glowImage.emplace_back(&glow.object());
    // The choice puts the loading panel up; its going away starts the level's cutscene.
    const std::string start = fmt::format("UIManager.levels({})", i);
    const std::string choose = fmt::format("LevelSelection.Select_level({})", i);
    const std::string report = fmt::format("events_manager.level_selected_event({})", i);
    select.unlocked_level.emplace_back(
        &ui::button(e, slot, fmt::format("unlocked_level[{}]", number), std::to_string(number), Rect::fill(),
                    {start, choose, report})
             .object());
    Object& locked = ui::button(e, slot, fmt::format("locked_level[{}]", number), std::to_string(number),
                                Rect::fill(), {"LevelSelection.showAlertPanel"}, kGrey)
                         .object();
    locked.set_active(false);
    ui::text(e, locked, "lock", "locked", Rect::at({0.5f, 0}, {0, 16}, {150, 26}), 18).color = {1, 1, 1, 0.7f};
    select.locked_level.emplace_back(&locked);
  }
  select.AlertPanel = &build_unlock_offer(e, panel, select, count);
  return select;
}

void build_screen(Engine& e, const GameplayContent& content, LevelManager& lm) {
  Object& canvas = ui::canvas(e, "Canvas", 0);
  auto& ui = canvas.add_component<UIManager>();

  build_hud(e, canvas, ui, lm);

  Object& input = ui::safe_area(ui::group(e, canvas, "input", Rect::fill()));
  ui.input = &input;
  ui::text_plate(e, input, "hint plate", Rect::at({0.5f, 0}, {0, 100}, {440, 44}));
  ui::text(e, input, "hint", "Pull back from the ball to shoot", Rect::at({0.5f, 0}, {0, 100}, {700, 40}), 24);

  platform::Image& hint = ui::image(e, canvas, "tutorialPanel", Rect::at({0.5f, 0.62f}, {0, 0}, {640, 110}),
                                    {0.04f, 0.07f, 0.1f, 0.72f}, false);
  hint.raycast_target = false;
  auto& hook = hint.object().add_component<NewTutorial>();
  hook.tutorial1 = &ui::text(e, hint.object(), "tutorial1", "Press on the ball and drag back", Rect::fill(), 32).object();
  ui.tutorialPanel = &hint.object();

  LevelSelection& select = build_level_list(e, canvas, ui, static_cast<int>(content.levelDatas.size()));
  build_result_panels(e, canvas, ui, lm);

  ui.SpinPanel = &ui::panel(e, canvas, "SpinPanel", kPanel).object();
  build_spin_wheel(e, *ui.SpinPanel);
  Object& banner_wait = ui::panel(e, canvas, "loadingwithbanner", kCover).object();
  ui::text(e, banner_wait, "caption", "Loading...", Rect::at({0.5f, 0.5f}, {0, 0}, {600, 80}), 48);
  ui.loadingwithbanner = &banner_wait;
  ui.loadingPanelWithoutBigBanner =
      build_overlay(e, canvas, "loadingPanelWithoutBigBanner", "Loading...").get_component<OnSceneLoading>();
  ui.loadingPanel = build_overlay(e, canvas, "loadingPanel", "Loading...").get_component<OnSceneLoading>();
  // Outside the list, which the level's start hides.
  select.loadingpanel = &build_overlay(e, canvas, "loadingpanel", "Loading...");

  // The first level brings the step tutorial.
  if (!lm.levelDatas.empty())
    lm.levelDatas[0].levelPrefab = with_step_tutorial(lm.levelDatas[0].levelPrefab, platform::Ref<Object>(&canvas));
}

}  // namespace

void build_gameplay_scene(Engine& e, const GameplayContent& content) {
  // Before the screen, so the music is there when the screen starts it.
  build_persistent_objects(e);
  build_effects(e);
  build_camera_rig(e, content.ballSpawnPos);
  e.create_object("InputManager").add_component<InputManager>();

  Object& manager = e.create_object("LevelManager");
  auto& lm = manager.add_component<LevelManager>();
  lm.ballSpawnPos = content.ballSpawnPos;
  // Must come before build_screen, which replaces the first level's prefab in lm's list and leaves
  // the shared content as it was.
  lm.levelDatas = content.levelDatas;
  lm.Players = content.Players;
  lm.level3Anim = &build_level3_anim(e);

  build_screen(e, content, lm);
}

// The temporary shared_ptr lives until the call returns, so the content stays valid throughout the
// build.
void build_gameplay_scene(Engine& e) { build_gameplay_scene(e, *shipped_gameplay_content()); }

}  // namespace game
