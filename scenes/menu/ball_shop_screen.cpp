#include "scenes/menu/ball_shop_screen.h"

#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/ball_shop.h"
#include "scenes/menu/coin_display.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/ads/BigBannerAdPanel.h"
#include "scripts/menus/GroundSelection.h"
#include "scripts/menus/ModeSelection.h"
#include "scripts/progress/BallSelection.h"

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

using palette::kGold;
using palette::kGreen;
using palette::kBlue;
using palette::kGrey;

constexpr Color kCell{0.12f, 0.16f, 0.22f, 1};
constexpr Color kStandBackground{0.1f, 0.13f, 0.18f, 1};

constexpr int kGridColumns = 7;
// Everything of the shop stands in one box this size, which fits the safe area beside or over the
// big banner on a screen held either way.
constexpr Vec2 kShopBox{720, 712};
constexpr Vec2 kCellSize{96, 130};
constexpr float kCellPitch = 103;
constexpr float kRowPitch = 132;
// Each grid preview is shown at 92 units, so the texture has about two pixels per canvas unit at
// the reference size.
constexpr int kPreviewPixels = 192;
// The stands sit far under the menu and far apart, and each camera sees only a few units, so a
// preview shows its own ball alone.
constexpr Vec3 kStandsOrigin{0, -1000, 0};
// More than three times the far clip of 6, so a neighbour's ball is beyond a preview camera's
// reach. Keep the spacing above the clip distance if either changes.
constexpr float kStandSpacing = 20;
// The pedestal stands 100 units in front of the row of stands. Its camera looks towards them, but
// its view ends after 6 units, long before it reaches them.
constexpr Vec3 kPedestalOrigin{0, -1000, -100};
constexpr float kPreviewFarClip = 6;

// The position in these tables is the number sent to the selection component, so reordering the
// names changes what a click means.
const char* const kModeNames[kModeCount] = {"Classic", "Challenge", "Practice"};
const char* const kGroundNames[kGroundCount] = {"Meadow", "Desert", "Snow", "Night"};
// Runs parallel to kGroundNames: entry 1 is the colour of the Desert button.
constexpr Color kGroundColors[kGroundCount] = {
    {0.22f, 0.55f, 0.25f, 1}, {0.78f, 0.6f, 0.3f, 1}, {0.55f, 0.7f, 0.82f, 1}, {0.2f, 0.22f, 0.42f, 1}};

// Anchor and pivot are both the top left corner, so `position` is where the rectangle's own corner
// goes: {40, -100} is 40 in from the left and 100 down.
Rect top_left(Vec2 position, Vec2 size) { return {{0, 1}, {0, 1}, position, size, {0, 1}}; }

// Shows a render texture in the menu. The texture may be null, for an image that gets its picture
// later, and the image shares ownership of it with the camera that draws it.
platform::RawImage& raw_image(Engine& e, Object& parent, std::string name, const Rect& rect,
                              std::shared_ptr<platform::RenderTexture> texture) {
  auto& raw = ui::group(e, parent, std::move(name), rect).add_component<platform::RawImage>();
  raw.texture = std::move(texture);
  raw.raycast_target = false;
  return raw;
}

platform::Slider& stat_slider(Engine& e, Object& parent, std::string name, std::string label, float y) {
  platform::Text& t = ui::text(e, parent, name + " label", std::move(label), Rect::at({0, 1}, {60, y}, {120, 30}), 22,
                               platform::TextAnchor::middle_left);
  t.color = {0.85f, 0.88f, 0.92f, 1};
  auto& slider = ui::group(e, parent, std::move(name), Rect::at({0, 1}, {235, y}, {190, 26})).add_component<platform::Slider>();
  slider.interactable = false;  // a display: the shop sets it
  return slider;
}

// A camera looking at `target` from in front and a little above, into its own texture.
void preview_camera(Engine& e, Object& parent, std::string name, std::shared_ptr<platform::RenderTexture> texture,
                    float distance) {
  Object& o = e.create_object(std::move(name), &parent);
  // Height grows with distance so that the fixed tilt of 22 degrees keeps meeting the ball. At 0.9
  // the camera is 0.615 up and its line of sight drops about 0.36, to 0.25; at 1.6 it is 0.86 up
  // and drops about 0.65, to 0.21. The balls are placed at 0.2, so a new tilt needs a new height
  // factor.
  o.transform().set_local_position({0, 0.3f + distance * 0.35f, -distance});
  o.transform().set_local_euler_angles({22, 0, 0});
  auto& cam = o.add_component<platform::Camera>();
  cam.field_of_view = 40;
  cam.near_clip = 0.05f;
  cam.far_clip = kPreviewFarClip;
  cam.background = kStandBackground;
  // With a target texture the camera draws there and not over the menu.
  cam.target_texture = std::move(texture);
}

// The disc under a ball. It is lowered by half of its vertical scale of 0.1, and `width` is used
// for both x and z to keep it round.
void stand_base(Engine& e, Object& stand, Color color, float width) {
  Object& base = e.create_object("base", &stand);
  base.transform().set_local_position({0, -0.05f, 0});
  base.transform().set_local_scale({width, 0.1f, width});
  base.add_component<platform::MeshRenderer>(platform::Mesh::cylinder(), color);
}

void build_grid(Engine& e, Object& root, BallSelection& shop) {
  Object& stands = e.create_object("BallPreviews");
  stands.transform().set_position(kStandsOrigin);
  Object& grid = ui::group(e, root, "grid", top_left({0, -90}, {kShopBox.x, 2 * kRowPitch}));
  for (std::size_t i = 0; i < shop.carModels.size(); ++i) {
    const CarsModel& ball = shop.carModels[i];
    const std::string n = fmt::format("[{}]", i);
    auto texture = platform::RenderTexture::create("ballRenderTexturesArray" + n, kPreviewPixels, kPreviewPixels);
    shop.ballRenderTexturesArray.push_back(texture);

    Object& stand = e.create_object("stand" + n, &stands);
    stand.transform().set_local_position({kStandSpacing * static_cast<float>(i), 0, 0});
    stand_base(e, stand, {0.7f, 0.72f, 0.76f, 1}, 0.7f);
    e.instantiate(ball.model, stand.transform().position() + Vec3(0, 0.2f, 0), std::nullopt, &stand);
    preview_camera(e, stand, "previewCamera" + n, texture, 0.9f);

    const int col = static_cast<int>(i) % kGridColumns, row = static_cast<int>(i) / kGridColumns;
    const Vec2 at{kCellSize.x * 0.5f + 3 + kCellPitch * static_cast<float>(col), -kRowPitch * (0.5f + static_cast<float>(row))};
    platform::Image& highlight = ui::image(e, grid, "selectedBallImageArray" + n, Rect::at({0, 1}, at, kCellSize + Vec2(6)), kGold);
    highlight.raycast_target = false;
    shop.selectedBallImageArray.push_back(&highlight);
    platform::Button& cell = ui::button(e, grid, "cell" + n, "", Rect::at({0, 1}, at, kCellSize),
                                        {fmt::format("BallSelection.SelectedBall({})", i), "BallSelection.BallSelectionSound()"},
                                        kCell);
    raw_image(e, cell.object(), "preview" + n, Rect::at({0.5f, 1}, {0, -40}, {76, 76}), texture);
    platform::Text& name = ui::text(e, cell.object(), "ballNameArray" + n, ball.ballName, Rect::at({0.5f, 0}, {0, 38}, {94, 24}), 22);
    shop.ballNameArray.push_back(&name);
    platform::Text& price = ui::text(e, cell.object(), "ballPriceTextArray" + n, std::to_string(ball.Price),
                                     Rect::at({0.5f, 0}, {0, 14}, {94, 24}), 22);
    price.color = kGold;
    shop.ballPriceTextArray.push_back(&price);
  }
}

void build_chosen(Engine& e, Object& root, BallSelection& shop) {
  Object& chosen = ui::image(e, root, "chosen", top_left({0, -358}, {kShopBox.x, 226}), {0.07f, 0.1f, 0.14f, 0.9f}).object();
  auto& preview = raw_image(e, chosen, "selectedBallRenderTextureImage", Rect::at({0, 0.5f}, {95, 0}, {180, 180}), nullptr);
  shop.selectedBallRenderTextureImage = &preview;

  Object& stats = ui::group(e, chosen, "stats", Rect::at({0, 1}, {365, -113}, {340, 226}));
  shop.power = &stat_slider(e, stats, "power", "Power", -45);
  shop.gunpower = &stat_slider(e, stats, "gunpower", "Spin", -109);
  shop.Accuracy = &stat_slider(e, stats, "Accuracy", "Accuracy", -173);

  // The price over the buttons that pay it.
  Object& plate = ui::image(e, chosen, "PriceBg", Rect::at({1, 1}, {-95, -24}, {170, 40}), {0, 0, 0, 0.55f}).object();
  plate.get_component<platform::Image>()->raycast_target = false;
  platform::Text& price = ui::text(e, plate, "PriceText", "0", Rect::fill(), 28);
  price.color = kGold;
  shop.PriceBg = &plate;
  shop.PriceText = &price;

  shop.equipButton = &ui::button(e, chosen, "equipButton", "Equip", Rect::at({1, 0}, {-95, 135}, {170, 88}),
                                 {"BallSelection.SelectCar()"}, kGreen);
  shop.buyButton = &ui::button(e, chosen, "buyButton", "Buy", Rect::at({1, 0}, {-95, 135}, {170, 88}),
                               {"BallSelection.BuyCar()"}, kBlue);
  shop.getnowButton = &ui::button(e, chosen, "getnowButton", "Get now", Rect::at({1, 0}, {-95, 46}, {170, 88}),
                                  {"RewardManagerMediation.ShowRewardedAd(3)"}, {0.55f, 0.3f, 0.7f, 1});
}

void build_pedestal(Engine& e, Object& root, BallSelection& shop) {
  Object& pedestal = e.create_object("Pedestal");
  pedestal.transform().set_position(kPedestalOrigin);
  stand_base(e, pedestal, kGold, 0.6f);
  for (std::size_t i = 0; i < shop.carModels.size(); ++i) {
    Object& point = e.create_object(fmt::format("CarsSpawnPoint[{}]", i), &pedestal);
    point.transform().set_local_position({0, 0.2f, 0});
    shop.CarsSpawnPoint.push_back(&point);
  }
  auto texture = platform::RenderTexture::create("pedestal", 384, 320);
  preview_camera(e, pedestal, "pedestalCamera", texture, 1.6f);

  // A strip along the bottom: the equipped ball between its arrows, its price and the upgrade.
  Object& view = ui::image(e, root, "pedestalView", top_left({0, -588}, {kShopBox.x, 120}), {0.07f, 0.1f, 0.14f, 0.9f}).object();
  platform::Text& title = ui::text(e, view, "pedestalTitle", "Your ball", Rect::at({0, 0.5f}, {55, 0}, {106, 36}), 22);
  title.bold = true;
  ui::button(e, view, "prev", "<", Rect::at({0, 0.5f}, {158, 0}, {88, 88}), {"BallSelection.onClickPrev()"}, kGrey);
  raw_image(e, view, "pedestalImage", Rect::at({0, 0.5f}, {270, 0}, {126, 105}), texture);
  ui::button(e, view, "next", ">", Rect::at({0, 0.5f}, {382, 0}, {88, 88}), {"BallSelection.onClickNext()"}, kGrey);

  platform::Image& coin = ui::image(e, view, "CarPriceImage", Rect::at({0, 0.5f}, {446, 0}, {28, 28}), kGold);
  coin.raycast_target = false;
  shop.CarPriceImage = &coin;
  platform::Text& car_price = ui::text(e, view, "CarPrice", "0", Rect::at({0, 0.5f}, {500, 0}, {72, 36}), 26,
                                       platform::TextAnchor::middle_left);
  car_price.color = kGold;
  shop.CarPrice = &car_price;
  platform::Text& ball_price = ui::text(e, view, "ballPrice", "", Rect::at({1, 1}, {-75, -14}, {150, 26}), 22);
  ball_price.color = {0.8f, 0.82f, 0.86f, 1};
  shop.ballPrice = &ball_price;

  shop.SelectButton = &ui::button(e, view, "SelectButton", "Upgrade", Rect::at({1, 0}, {-75, 48}, {146, 88}),
                                  {"BallSelection.Uprade()"}, kGreen).object();
  shop.BuyButton = &ui::button(e, view, "BuyButton", "Get coins", Rect::at({1, 0}, {-75, 48}, {146, 88}),
                               {"BallSelection.showbuypanel()"}, kBlue).object();

  // Over the pedestal's arrows while it shows, beside the button that opened it: nothing but
  // the offer's own reward closes it, so it leaves the card's and the strip's buttons free.
  Object& offer = ui::image(e, view, "buypanel", Rect::at({0, 0.5f}, {235, 0}, {470, 120}), {0.1f, 0.08f, 0.2f, 0.97f}, false).object();
  platform::Text& words = ui::text(e, offer, "offer", "Watch a video for 500 coins", Rect::at({0, 0.5f}, {130, 0}, {240, 100}), 24);
  words.horizontal_overflow = platform::TextOverflow::wrap;
  ui::button(e, offer, "watch", "Watch", Rect::at({1, 0.5f}, {-110, 0}, {200, 88}), {"RewardManagerMediation.ShowRewardedAd(2)"},
             {0.55f, 0.3f, 0.7f, 1});
  shop.buypanel = &offer;
}

// A panel with a title and one button per choice, each with a highlight frame behind it.
std::vector<platform::Ref<Object>> choice_buttons(Engine& e, Object& panel, const char* const* names, int count,
                                                  const Color* colors, const std::string& binding,
                                                  const std::string& report) {
  std::vector<platform::Ref<Object>> frames;
  // Narrow enough to leave the big banner its column on a screen held across.
  const float gap = 16;
  const float width = std::min(230.0f, (680 - static_cast<float>(count - 1) * gap) / static_cast<float>(count));
  const float left = -(static_cast<float>(count) * width + static_cast<float>(count - 1) * gap) / 2 + width / 2;
  for (int i = 0; i < count; ++i) {
    const Vec2 at{left + static_cast<float>(i) * (width + gap), 0};
    // Upright, a column of wide buttons.
    const Vec2 upright{0, (static_cast<float>(count - 1) * 0.5f - static_cast<float>(i)) * 150};
    Object& frame = ui::image(e, panel, fmt::format("Outline[{}]", i), Rect::at({0.5f, 0.5f}, at, {width + 14, 174}),
                              kGold, false).object();
    ui::portrait(frame, Rect::at({0.5f, 0.5f}, upright, {434, 144}));
    frames.push_back(&frame);
    auto& choice = ui::button(e, panel, fmt::format("{}[{}]", binding, i), names[i], Rect::at({0.5f, 0.5f}, at, {width, 160}),
                              {fmt::format("{}({})", binding, i), fmt::format("{}({})", report, i)}, colors ? colors[i] : kBlue);
    ui::portrait(choice.object(), Rect::at({0.5f, 0.5f}, upright, {420, 130}));
  }
  return frames;
}

Object& big_banner_holder(Engine& e, Object& parent, std::string name) {
  // Carries the ad manager's big banner while shown; nothing of its own to draw.
  Object& holder = ui::group(e, parent, std::move(name), Rect::at({1, 0}, {-150, 125}, {300, 250}), false);
  holder.add_component<BigBannerAdPanel>().adPosition = platform::BannerPosition::bottom_right;
  return holder;
}

void build_mode_and_ground(Engine& e, Object& screen, BallSelection& shop) {
  Object& spwwwn = ui::panel(e, screen, "spwwwn", {0.04f, 0.09f, 0.08f, 1}).object();
  shop.spwwwn = &spwwwn;

  Object& mode_panel = ui::panel(e, spwwwn, "Mode_Panel", {0, 0, 0, 0}).object();
  auto& modes = mode_panel.add_component<ModeSelection>();
  shop.Mode_Panel = &mode_panel;
  platform::Text& mode_title = ui::text(e, mode_panel, "title", "Choose a mode", Rect::at({0.5f, 1}, {0, -90}, {600, 60}), 44);
  mode_title.bold = true;
  modes.Outline = choice_buttons(e, mode_panel, kModeNames, kModeCount, nullptr, "ModeSelection.ModeSeleect",
                                 "events_manager.mode_selection_event");
  modes.bigbanner = &big_banner_holder(e, mode_panel, "bigbanner");

  Object& ground_panel = ui::panel(e, spwwwn, "groundpanel", {0, 0, 0, 0}).object();
  auto& grounds = ground_panel.add_component<GroundSelection>();
  modes.groundpanel = &ground_panel;
  platform::Text& ground_title = ui::text(e, ground_panel, "title", "Choose a ground", Rect::at({0.5f, 1}, {0, -90}, {600, 60}), 44);
  ground_title.bold = true;
  choice_buttons(e, ground_panel, kGroundNames, kGroundCount, kGroundColors, "GroundSelection.GroundSeleect",
                 "events_manager.ground_selection_event");
  grounds.bigbanner = &big_banner_holder(e, ground_panel, "bigbanner");
}

}  // namespace

void build_ball_shop_screen(MenuScene& scene) { build_ball_shop_screen(scene, scenes::load_ball_shop()); }

void build_ball_shop_screen(MenuScene& scene, std::vector<CarsModel> balls) {
  Engine& e = scene.engine;
  Object& screen = ui::group(e, scene.BallSelectionScreen, "BallSelection", Rect::fill());
  auto& shop = screen.add_component<BallSelection>();
  Object& root = ui::group(e, screen, "shopBox", Rect::at({0.5f, 0.5f}, {0, 0}, kShopBox));
  shop.carModels = std::move(balls);

  platform::Text& title = ui::text(e, root, "title", "Choose your ball", Rect::at({0, 1}, {330, -44}, {300, 60}), 34);
  title.bold = true;
  ui::button(e, root, "back", "Back", Rect::at({0, 1}, {75, -44}, {150, 88}), {"MenuManager.BallSelectionback()"}, kGrey);
  // What the player can spend, beside the prices.
  ui::coin_display(e, root, "shopCoins", Rect::at({1, 1}, {-110, -44}, {220, 60}));

  build_grid(e, root, shop);
  build_chosen(e, root, shop);
  build_pedestal(e, root, shop);

  Object& no_coins = ui::image(e, root, "ShopPanel", Rect::at({0.5f, 0.5f}, {0, 0}, {520, 150}), {0.3f, 0.05f, 0.05f, 0.96f}, false).object();
  platform::Text& words = ui::text(e, no_coins, "message", "Not enough coins!", Rect::fill(), 40);
  words.bold = true;
  shop.ShopPanel = &no_coins;

  shop.BigbannerPanel = &big_banner_holder(e, screen, "BigbannerPanel");
  build_mode_and_ground(e, scene.BallSelectionScreen, shop);
}

}  // namespace game
