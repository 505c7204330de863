#include "scenes/spin/spin_wheel_panel.h"

#include "platform/audio/audio_source.h"
#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/object.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/asset_reader.h"
#include "scenes/levels.h"
#include "scenes/main_menu_scene.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/progress/SpinWheelManager.h"
#include "scripts/progress/spintimer.h"

#include <fmt/format.h>

#include <array>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using ui::Rect;

using palette::kGold;
using palette::kBlue;
using palette::kGrey;

constexpr Color kRim{0.42f, 0.27f, 0.08f, 1};
constexpr Color kRed{0.85f, 0.2f, 0.2f, 1};
constexpr Color kCover{0.02f, 0.04f, 0.06f, 0.9f};

// The wheel's centre on the panel, left of the buttons.
constexpr platform::Vec2 kWheelAt{-190, -30};
constexpr float kWheelSize = 470;

// The source gets a child object of its own, so each sound keeps its own clip and none replaces
// another's.
platform::AudioSource& sound(Engine& e, Object& parent, std::string name, std::string_view clip) {
  auto& src = e.create_object(std::move(name), &parent).add_component<platform::AudioSource>();
  src.clip = platform::ClipLibrary::shared().get(clip);
  return src;
}

// The rectangle sets the shape: equal sides give a circle, unequal ones an ellipse. Raycasts are
// off so that decoration does not catch the pointer.
platform::Image& round(Engine& e, Object& parent, std::string name, const Rect& rect, Color color) {
  platform::Image& img = ui::image(e, parent, std::move(name), rect, color);
  img.sprite = "circle";
  img.raycast_target = false;
  return img;
}

// The pointer at the top of the wheel: it swings about its upper end, its tip in the rim.
Object& build_handle(Engine& e, Object& stand) {
  // The pivot lies 470 / 2 + 30 = 265 above the wheel's centre. At 0.8 of the 80-unit height, 64
  // units hang below it, down to 201, and 16 stand above. The knob below is anchored at the same
  // 0.8, so it stays in place while the handle turns; change both together.
  Rect r = Rect::at({0.5f, 0.5f}, {0, kWheelSize / 2 + 30}, {36, 80});
  r.pivot = {0.5f, 0.8f};
  Object& handle = ui::group(e, stand, "handle", r);
  ui::image(e, handle, "pointer", Rect::at({0.5f, 0.5f}, {0, -4}, {14, 64}), kRed).raycast_target = false;
  round(e, handle, "tip", Rect::at({0.5f, 0}, {0, 8}, {22, 22}), kRed);
  round(e, handle, "knob", Rect::at({0.5f, 0.8f}, {0, 0}, {36, 36}), kGold);
  return handle;
}

// Fills four pointers of the timer along the way: the panel, the confetti, the message and the
// button. They refer to objects under `panel`, so the timer must not use them once that tree is
// gone.
Object& build_result(Engine& e, Object& panel, spintimer& timer) {
  Object& result = ui::panel(e, panel, "congratspanel", kCover).object();
  timer.congratspanel = &result;

  // Hidden separately from the result panel: showing the panel does not show the confetti until
  // this group is made active too.
  Object& confetti = ui::group(e, result, "confetti", Rect::fill(), false);
  timer.confetti = &confetti;
  constexpr std::array<Color, 5> kConfetti = {
      Color{0.95f, 0.3f, 0.3f, 1}, Color{0.3f, 0.8f, 0.4f, 1}, Color{0.3f, 0.55f, 0.95f, 1}, kGold,
      Color{0.85f, 0.4f, 0.9f, 1}};
  // Remainders of multiples give an uneven look that is the same on every run. Piece 1 gets x =
  // -560 + 40 + 14 = -506, y = 120 + 53 = 173 and a rotation of 47. The shift in x stays within 0
  // to 22, below the step of 40, so neighbouring centres are at least 18 apart.
  for (int i = 0; i < 28; ++i) {
    // A fixed scatter over the upper half, clear of the message.
    const float x = -560.0f + 40.0f * static_cast<float>(i) + static_cast<float>((i * 37) % 23);
    const float y = 120.0f + static_cast<float>((i * 53) % 190);
    platform::Image& bit = ui::image(e, confetti, fmt::format("piece {}", i), Rect::at({0.5f, 0.5f}, {x, y}, {14, 22}),
                                     kConfetti[static_cast<std::size_t>(i) % kConfetti.size()]);
    bit.raycast_target = false;
    bit.object().get_component<platform::RectTransform>()->set_rotation_z(static_cast<float>((i * 47) % 180));
  }

  platform::Text& message = ui::text(e, result, "coinstext", "", Rect::at({0.5f, 0.5f}, {0, 20}, {900, 100}), 60);
  message.bold = true;
  message.color = kGold;
  timer.coinstext = &message;
  auto& back = ui::button(e, result, "backbutton", "OK", Rect::at({0.5f, 0.5f}, {0, -120}, {240, 80}),
                          {"spintimer.soundmainmenu()", "spintimer.showStaticAd()", "spintimer.closeresult()"});
  timer.backbutton = &back;
  return result;
}

}  // namespace

std::filesystem::path wheel_path() { return scenes::assets_dir() / "wheel.json"; }

// The path serves the error messages; nothing is opened here, so a document already in memory can
// be checked the same way. The object test comes first, before any member is looked up.
std::vector<SpinItem> parse_wheel(const nlohmann::json& doc, const std::filesystem::path& path) {
  const scenes::AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object with a \"slices\" array");
  r.only({"slices"});
  const auto slices = r.array("slices", true);
  // A slice is tied to its prize by position, so the count is checked before any slice is read and
  // the file's order is kept in the result.
  if (slices.size() != kWheelSlices)
    r.fail_member("slices", fmt::format("an array of exactly {} slices, in the order of the prize table", kWheelSlices));
  std::vector<SpinItem> out;
  bool any_chance = false;
  for (const auto& s : slices) {
    // The text and the chance are read without a fallback; the icon falls back to an empty text
    // and the colour to the one a new SpinItem already has.
    s.only({"text", "icon", "chance", "color"});
    SpinItem item;
    item.text = s.text("text");
    item.icon = s.text("icon", "");
    item.chance = s.integer("chance", 0, 1000000);
    item.color = s.color("color", item.color);
    // A chance of 0 is accepted on single slices, so the flag gathers whether at least one is
    // higher: 0, 0, 5 turns it true at the third slice, and later zeros leave it so.
    any_chance |= item.chance > 0;
    out.push_back(std::move(item));
  }
  if (!any_chance) r.fail_member("slices", "at least one slice with a chance above 0");
  return out;
}

std::vector<SpinItem> read_wheel_file(const std::filesystem::path& path) {
  return parse_wheel(scenes::read_json_file(path), path);
}

// The file is read before the other overload starts, so a bad table throws while the panel is
// still untouched.
SpinWheelParts build_spin_wheel(Engine& e, Object& panel) { return build_spin_wheel(e, panel, read_wheel_file(wheel_path())); }

SpinWheelParts build_spin_wheel(Engine& e, Object& panel, std::vector<SpinItem> slices) {
  // Lying down, the title heads the button's column: over the wheel, its pointer would cut it.
  platform::Text& title =
      ui::text(e, panel, "title", "Spin the Wheel", Rect::at({0.5f, 1}, {270, -110}, {520, 80}), 56);
  ui::portrait(title.object(), Rect::at({0.5f, 1}, {0, -60}, {700, 80}));
  title.bold = true;
  title.color = kGold;

  // The stand does not turn; the wheel inside it does.
  Object& stand = ui::group(e, panel, "wheelStand", Rect::at({0.5f, 0.5f}, kWheelAt, {kWheelSize, kWheelSize}));
  // Upright, the wheel stands over its button.
  constexpr platform::Vec2 kUprightButtonAt{0, -300};
  ui::portrait(stand, Rect::at({0.5f, 0.5f}, {0, 130}, {kWheelSize, kWheelSize}));
  round(e, stand, "rim", Rect::at({0.5f, 0.5f}, {0, 0}, {kWheelSize + 40, kWheelSize + 40}), kRim);
  Object& wheel_object = ui::group(e, stand, "wheel", Rect::fill());
  Object& generated = ui::group(e, wheel_object, "autoGenerateParent", Rect::fill());
  round(e, stand, "hub", Rect::at({0.5f, 0.5f}, {0, 0}, {70, 70}), kGold);
  Object& handle = build_handle(e, stand);

  auto& wheel = e.create_object("SpinWheelManager", &panel).add_component<SpinWheelManager>();
  auto& timer = e.create_object("spintimer", &panel).add_component<spintimer>();

  wheel.items = std::move(slices);
  wheel.wheel = wheel_object.get_component<platform::RectTransform>();
  wheel.handle = &handle;
  wheel.autoGenerateParent = &generated;
  wheel.circleSprite = "circle";
  wheel.pinSprite = "pin dot";
  wheel.randomColor = false;
  wheel.spaceSize = 4;
  wheel.spaceColor = {1, 0.93f, 0.75f, 1};
  wheel.itemsTextPosition = 130;
  wheel.itemsTextSize = 30;
  wheel.itemsIconPosition = 200;
  wheel.itemsIconSize = 26;
  wheel.beepAudio = sound(e, panel, "beepAudio", content::clips::click);
  wheel.winAudio = sound(e, panel, "winAudio", content::clips::complete);
  auto& particles = e.create_object("happyParticle", &panel).add_component<platform::ParticleSystem>();
  particles.play_on_awake = false;
  particles.emission.looping = false;
  particles.emission.duration = 1;
  particles.emission.burst_count = 60;
  wheel.happyParticle = &particles;
  wheel.AutoGenerateSpin();

  // The spin button and the watch button share a place: one of them shows at a time.
  constexpr platform::Vec2 kButtonAt{270, 40};
  constexpr platform::Vec2 kButtonSize{280, 96};
  auto& spin = ui::button(e, panel, "spinButton", "SPIN", Rect::at({0.5f, 0.5f}, kButtonAt, kButtonSize),
                          {"SpinWheelManager.OnSpinButtonClick()"});
  wheel.startButton = &spin;
  timer.spinButton = &spin.object();
  ui::portrait(spin.object(), Rect::at({0.5f, 0.5f}, kUprightButtonAt, kButtonSize));
  // A rewarded advertisement pays this spin: reward id 7 calls spintimer.watchtospin().
  timer.watchadforspin = &ui::button(e, panel, "watchadforspin", "Watch Ad to Spin", Rect::at({0.5f, 0.5f}, kButtonAt, {280, 96}),
                                     {"RewardManagerMediation.ShowRewardedAd(7)"}, kBlue)
                              .object();
  timer.watchadforspin->set_active(false);
  ui::portrait(*timer.watchadforspin, Rect::at({0.5f, 0.5f}, kUprightButtonAt, kButtonSize));
  platform::Image& arrow = ui::image(e, panel, "arrow", Rect::at({0.5f, 0.5f}, kButtonAt + platform::Vec2{-175, 0}, {34, 34}), kGold);
  arrow.raycast_target = false;
  ui::portrait(arrow.object(), Rect::at({0.5f, 0.5f}, kUprightButtonAt + platform::Vec2{-175, 0}, {34, 34}));
  arrow.object().get_component<platform::RectTransform>()->set_rotation_z(45);
  timer.arrow = &arrow.object();

  platform::Text& time = ui::text(e, panel, "timeText", "Collect Reward!!", Rect::at({0.5f, 0.5f}, kButtonAt + platform::Vec2{0, -120}, {400, 90}), 30);
  time.line_spacing = 1.1f;
  ui::portrait(time.object(), Rect::at({0.5f, 0.5f}, kUprightButtonAt + platform::Vec2{0, -120}, {400, 90}));
  timer.timeText = &time;
  timer.audioSource = &sound(e, panel, "audioSource", content::clips::click_back);

  ui::icon_button(e, panel, "close", ui::Icon::close, Rect::at({1, 1}, {-60, -56}, {80, 72}), {"spintimer.CloseSpinner()"}, kGrey);

  build_result(e, panel, timer).set_active(false);
  return {wheel, timer};
}

void build_main_menu_spin_wheel(MenuScene& scene) {
  build_spin_wheel(scene.engine, scene.spinWheelPanel);
  // The panel shows on the very first menu start; later starts hide it (MenuManager).
  scene.spinWheelPanel.set_active(true);
  auto& opener = ui::button(scene.engine, scene.Mainmmeuscreen, "spinOpener", "Free Spin",
                            Rect::at({1, 0.5f}, {-110, 30}, {180, 72}), {"spintimer.OpenSpinner()"}, kGold);
  ui::portrait(opener.object(), Rect::at({0.5f, 1}, {0, -300}, {210, 88}));
  platform::Text& label = *opener.object().get_component_in_children<platform::Text>();
  label.color = {0.2f, 0.12f, 0.02f, 1};
  label.bold = true;
  label.outline.reset();
}

}  // namespace game
