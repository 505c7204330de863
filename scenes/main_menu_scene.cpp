#include "scenes/main_menu_scene.h"

#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "scenes/menu/reward_coin_panel.h"
#include "scenes/ui_helpers.h"
#include "scripts/menus/MenuManager.h"

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using ui::Rect;

constexpr Color kBackdrop{0.09f, 0.32f, 0.2f, 1};
constexpr Color kScreen{0.04f, 0.07f, 0.1f, 0.92f};

}  // namespace

void build_main_menu_scene(Engine& e) {
  Object& canvas = ui::canvas(e, "MenuCanvas");
  ui::image(e, canvas, "backdrop", Rect::fill(), kBackdrop);
  MenuScene scene{e,
                  canvas,
                  ui::group(e, canvas, "Mainmmeuscreen", Rect::fill()),
                  ui::panel(e, canvas, "settingscreen", kScreen).object(),
                  ui::panel(e, canvas, "exitscreen", kScreen).object(),
                  ui::panel(e, canvas, "BallSelectionScreen", kScreen).object(),
                  ui::panel(e, canvas, "loadingscreen", {0.02f, 0.04f, 0.06f, 1}).object(),
                  ui::panel(e, canvas, "spinWheelPanel", kScreen).object()};

  auto& menu = e.create_object("MenuManager").add_component<MenuManager>();
  menu.Mainmmeuscreen = &scene.Mainmmeuscreen;
  menu.settingscreen = &scene.settingscreen;
  menu.exitscreen = &scene.exitscreen;
  menu.BallSelectionScreen = &scene.BallSelectionScreen;
  menu.loadingscreen = &scene.loadingscreen;
  menu.spinWheelPanel = &scene.spinWheelPanel;
  build_menu_rewards(scene);
}

}  // namespace game
