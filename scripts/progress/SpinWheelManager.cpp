#include "scripts/progress/SpinWheelManager.h"

#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/render/particle_system.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scripts/progress/spintimer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

void log_event(platform::Engine& engine, const std::string& name) {
  platform::Analytics::of(engine).log_event(name);
  platform::log::info("{}", name);
}

// A generated part of the wheel: centred on its parent, at scale one.
platform::Object& part(platform::Engine& e, platform::Object& parent, std::string name, platform::Vec2 size,
                       float degrees = 0, platform::Vec2 position = {0, 0}, platform::Vec2 pivot = {0.5f, 0.5f}) {
  platform::Object& o = e.create_object(std::move(name), &parent);
  auto& rt = o.add_component<platform::RectTransform>();
  rt.pivot = pivot;
  rt.anchored_position = position;
  rt.size_delta = size;
  o.transform().set_local_scale({1, 1, 1});
  rt.set_rotation_z(degrees);
  return o;
}

platform::Image& picture(platform::Object& o, const std::string& sprite, platform::Color color) {
  auto& img = o.add_component<platform::Image>();
  img.sprite = sprite;
  img.color = color;
  return img;
}

// A slice beyond the twelve entries of kPrizes counts as 0, which the callers treat as no payout.
int prize_of(int slice) {
  if (slice < 0 || slice >= static_cast<int>(std::size(SpinWheelManager::kPrizes))) return 0;
  return SpinWheelManager::kPrizes[slice];
}

}  // namespace

SpinWheelManager::SpinWheelManager() {
  publish("OnSpinButtonClick", &SpinWheelManager::OnSpinButtonClick);
  publish("OnFinishedSpin", &SpinWheelManager::OnFinishedSpin);
  publish("showresult", &SpinWheelManager::showresult);
  publish("RemoveSlice", &SpinWheelManager::RemoveSlice);
  publish("AutoGenerateSpin", &SpinWheelManager::AutoGenerateSpin);
  publish("TestAddRandomSlice", &SpinWheelManager::TestAddRandomSlice);
  publish("TestRemoveLastSlice", &SpinWheelManager::TestRemoveLastSlice);
  publish_field("wheel", &wheel);
  publish_field("handle", &handle);
  publish_field("startButton", &startButton);
  publish_field("happyParticle", &happyParticle);
  publish_field("beepAudio", &beepAudio);
  publish_field("winAudio", &winAudio);
  publish_field("autoGenerateParent", &autoGenerateParent);
}

void SpinWheelManager::awake() {
  const platform::Store& store = platform::Store::of(engine());
  if (!store.has(kSpinDueKey)) return;
  const int slice = store.get_int(kSpinDueKey, -1);
  if (slice < 0 || slice >= static_cast<int>(std::size(kPrizes))) {
    platform::log::warning("Spin wheel: saved \"{}\" {} names no slice (0 to {}); nothing paid", kSpinDueKey, slice,
                           std::size(kPrizes) - 1);
    platform::Store::of(engine()).remove(kSpinDueKey);
    return;
  }
  selectedItem = slice;
  pay_prize();
  sorry = false;  // no result panel tells of it
  platform::log::info("Spin wheel: a spin of an earlier run ended unseen; slice {} paid", slice);
}

void SpinWheelManager::on_enable() { instance = this; }

void SpinWheelManager::start() {
  // With no slices this is infinite, but start_spin refuses fewer than three, so no spin uses it.
  itemDegree = 360.0f / static_cast<float>(items.size());
  log_event(engine(), "spin_panel");
}

// ---------------------------------------------------------------- spinning

void SpinWheelManager::OnSpinButtonClick() {
  // The free spin is spent only by a spin that starts, and only one a wait.
  spintimer* timer = spintimer::instance.get();
  if (!IsWheelSpinning() && (!timer || timer->ispining) && start_spin() && timer) timer->onclick();
  // Logged for every click, including one that starts no spin.
  log_event(engine(), "spin_panel_ok_clicked");
}

// Scales the chances to add up to 1000 and walks their running sum until it passes r. Chances 1, 1
// and 2 give a step of 250 and sums of 250, 500 and 1000: r = 499 lands on slice 1, r = 500 on
// slice 2. A chance of 0 adds nothing to the sum, so such a slice is passed over.
int SpinWheelManager::pick_slice(int r) const {
  // Wider than int, so that large chances cannot overflow the sum.
  long long total = 0;
  for (const SpinItem& item : items) total += std::max(item.chance, 0);
  const bool equal = total == 0;
  if (equal) {
    platform::log::warning("Spin wheel: no slice has a chance above 0; drawing all {} slices alike", items.size());
    total = static_cast<long long>(items.size());
  }
  // Still 0 only for an empty wheel; leaving here avoids the division by zero below.
  if (total == 0) return 0;
  const double step = 1000.0 / static_cast<double>(total);
  double sum = 0;
  int last_drawable = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int chance = equal ? 1 : std::max(items[i].chance, 0);
    if (chance > 0) last_drawable = static_cast<int>(i);
    sum += step * chance;
    if (sum > r) return static_cast<int>(i);
  }
  // Reached only if r is not below the final sum of about 1000; falling back to the last slice
  // with a chance avoids landing on one that has none.
  return last_drawable < 0 ? 0 : last_drawable;
}

bool SpinWheelManager::start_spin() {
  if (items.size() < 3 || spinRounds < 3 || !(spinSpeed > 0) || !(minSpinSpeed > 0)) return false;
  if (startButton) startButton->interactable = false;
  set_wheel_angle(0);
  if (handle) handle->transform().set_local_euler_angles({0, 0, 0});
  mSpinCount = 0;
  rotationSpin = 0;

  selectedItem = pick_slice(platform::Random::of(engine()).range(0, 1000));
  platform::Store::of(engine()).set_int(kSpinDueKey, selectedItem);
  finalRotation = -(static_cast<float>(selectedItem) + 0.5f) * itemDegree;

  tickSFXPlayed = false;
  isSpinning = true;
  isSpinningFianl = false;
  return true;
}

void SpinWheelManager::update() {
  const float dt = engine().time().delta_time();
  // The direction is applied only when the angle is set on the wheel, so the counting and the stop
  // test work the same both ways.
  const float w = reverseWheelRotation ? -1.0f : 1.0f;
  if (isSpinning) {
    rotationSpin -= spinSpeed * dt;
    if (rotationSpin <= -360) {
      rotationSpin += 360;
      ++mSpinCount;
      // With the default 7 rounds this is true after 5 turns. Dropping the overshoot lets the
      // slowdown start from exactly 0.
      if (mSpinCount == spinRounds - 2) {
        rotationSpin = 0;
        isSpinning = false;
        isSpinningFianl = true;
        mFinalSpinSpeed = spinSpeed;
      }
    }
    set_wheel_angle(w * rotationSpin);
    adjust_handle();
  } else if (isSpinningFianl) {
    // d is the distance covered since the slowdown began and D its whole length, two turns plus
    // the stop angle. For a stop at -105 with 7 rounds, D is 825; d starts at (5 - 7) * 360 + 720
    // = 0 and reaches 825 at the stop.
    const float d = static_cast<float>(mSpinCount - spinRounds) * 360 + 720 - rotationSpin;
    const float D = 720 - finalRotation;
    // Speed falls evenly with distance, from spinSpeed to minSpinSpeed: with the defaults it is
    // 220 halfway. A minSpinSpeed of 0 would let the wheel creep towards the stop without
    // arriving, which is why start_spin demands more.
    mFinalSpinSpeed = minSpinSpeed + (spinSpeed - minSpinSpeed) * (1 - d / D);
    rotationSpin -= dt * mFinalSpinSpeed;
    // finalRotation is compared only once all rounds are counted, since earlier turns pass the
    // same angle. The wheel is not snapped to it and may rest slightly beyond.
    if (mSpinCount < spinRounds) {
      if (rotationSpin <= -360) {
        rotationSpin += 360;
        ++mSpinCount;
      }
    } else if (rotationSpin <= finalRotation) {
      // Cleared before the call, so IsWheelSpinning is already false for whatever OnFinishedSpin
      // runs.
      isSpinningFianl = false;
      OnFinishedSpin();
    }
    set_wheel_angle(w * rotationSpin);
    if (handle) adjust_handle();
  }
}

void SpinWheelManager::set_wheel_angle(float degrees) {
  if (wheel) wheel->set_rotation_z(degrees);
}

void SpinWheelManager::adjust_handle() {
  if (!handle) return;
  const float g = itemDegree;
  // fmod keeps the sign of rotationSpin, so x climbs from 0 to g across each slice.
  float x = -std::fmod(rotationSpin, -g);
  const float h = reverseHandleRotation ? -1.0f : 1.0f;
  if (x > g / 2) {
    // Rearmed only in the resting half, so a slice beeps at most once however many frames it
    // spans.
    tickSFXPlayed = false;
    x = g / 2;
  }
  float angle = 0;
  if (x <= g / 4) {
    angle = h * (x / (g / 4)) * 45;
    if (!tickSFXPlayed) {
      if (beepAudio) beepAudio->play();
      tickSFXPlayed = true;
    }
  } else {
    angle = h * (45 - ((x - g / 4) / (g / 4)) * 45);
  }
  handle->transform().set_local_euler_angles({0, 0, angle});
}

void SpinWheelManager::pay_prize() {
  platform::Store& store = platform::Store::of(engine());
  store.remove(kSpinDueKey);
  if (selectedItem == kSorrySlice) {
    sorry = true;
    return;
  }
  const int prize = prize_of(selectedItem);
  if (prize <= 0) return;
  // "TotalCash" stays the tally of prizes; the coins announced go into the balance.
  store.set_int("TotalCash", store.get_int("TotalCash", 0) + prize);
  store.set_int("coins", store.get_int("coins", 0) + prize);
}

void SpinWheelManager::on_disable() {
  if (!IsWheelSpinning()) return;
  // Closed or left while it turns: the slice was drawn when it started, so the spin ends there
  // at once, paid, with its result waiting on the panel.
  isSpinning = false;
  isSpinningFianl = false;
  rotationSpin = finalRotation;
  set_wheel_angle((reverseWheelRotation ? -1.0f : 1.0f) * rotationSpin);
  if (handle) handle->transform().set_local_euler_angles({0, 0, 0});
  pay_prize();
  if (startButton) startButton->interactable = true;
  platform::log::info("Spin wheel: closed while turning; slice {} paid", selectedItem);
  if (spintimer* timer = spintimer::instance.get()) {
    if (timer->backbutton) timer->backbutton->interactable = true;
    timer->show_result_now();
  }
}

void SpinWheelManager::OnFinishedSpin() {
  pay_prize();
  if (happyParticle) happyParticle->play();
  if (startButton) startButton->interactable = true;
  if (spintimer* timer = spintimer::instance.get()) {
    if (timer->backbutton) timer->backbutton->interactable = true;
    timer->panelon();
  }
  if (winAudio) winAudio->play();
}

// Reports on selectedItem, so it belongs after a spin has chosen one. A slice beyond kPrizes
// leaves the text as it was.
void SpinWheelManager::showresult() {
  spintimer* timer = spintimer::instance.get();
  if (!timer || !timer->coinstext) return;
  if (selectedItem == kSorrySlice) timer->coinstext->text = "Better Luck Next Time";
  else if (const int prize = prize_of(selectedItem); prize > 0) timer->coinstext->text = fmt::format("You Won {} coins", prize);
}

// ---------------------------------------------------------------- building

void SpinWheelManager::AddSlice(const std::string& text, const std::string& icon, int chance,
                                const platform::Color& color) {
  items.push_back({text, icon, chance, color});
  rebuild();
}

void SpinWheelManager::RemoveSlice(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) {
    platform::log::warning("Spin wheel: no slice {} to remove (the wheel has {})", index, items.size());
    return;
  }
  items.erase(items.begin() + index);
  rebuild();
}

void SpinWheelManager::TestAddRandomSlice() {
  platform::Random& random = platform::Random::of(engine());
  const std::string label = fmt::format("test{}", random.range(0, 1000));
  std::string icon;
  // range excludes its upper bound, so the index is valid; an empty wheel has no icon to borrow.
  if (!items.empty()) icon = items[static_cast<std::size_t>(random.range(0, static_cast<int>(items.size())))].icon;
  const float r = random.value(), g = random.value(), b = random.value();
  AddSlice(label, icon, 1, {r, g, b, 1});
}

void SpinWheelManager::TestRemoveLastSlice() {
  if (!items.empty()) RemoveSlice(static_cast<int>(items.size()) - 1);
}

void SpinWheelManager::rebuild() {
  rotationSpin = 0;
  set_wheel_angle(0);
  AutoGenerateSpin();
}

void SpinWheelManager::AutoGenerateSpin() {
  // With two slices or fewer the old objects and itemDegree stay as they are, and start_spin
  // refuses to turn such a wheel.
  if (items.size() <= 2) return;
  // The chances are checked before any old part is removed, so a refusal leaves the standing wheel
  // in place.
  bool any_positive = false;
  for (SpinItem& item : items) {
    if (item.chance < 0) {
      platform::log::warning("Spin wheel: a slice has the chance {}; the wheel is left as it is", item.chance);
      return;
    }
    // Alpha 0 would make the slice invisible; random colours are created opaque and need no such
    // correction.
    if (!randomColor && item.color.a == 0) item.color.a = 1;
    any_positive |= item.chance >= 1;
  }
  // This changes the items themselves, so later draws in pick_slice are even as well.
  if (!any_positive)
    for (SpinItem& item : items) item.chance = 1;

  platform::Engine& e = engine();
  // autoGenerateParent must be set by now; it is not checked.
  platform::Object& root = *autoGenerateParent;
  // Taken before the loop, because detaching a child alters the root's own list.
  const auto old = root.transform().children();
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    platform::Object& child = (*it)->object();
    // Out of the way at once: the destruction itself waits for the frame's end.
    child.set_active(false);
    child.set_parent(nullptr, false);
    e.destroy(child);
  }
  const std::size_t n = items.size();
  itemDegree = 360.0f / static_cast<float>(n);
  platform::Random& random = platform::Random::of(e);

  platform::Object& slices = part(e, root, "slices", {100, 100});
  for (std::size_t i = 0; i < n; ++i) {
    // Each slice is a whole disc of which only 1/n is filled. Turning it by i + 1 steps lines it
    // up with its item: slice 0 of 12 is turned 30 degrees and its item sits at 15.
    platform::Object& o = part(e, slices, fmt::format("slice {}", i), {470, 470}, itemDegree * static_cast<float>(i + 1));
    platform::Color color = items[i].color;
    if (randomColor) {
      const float r = random.value(), g = random.value(), b = random.value();
      color = {r, g, b, 1};
    }
    platform::Image& img = picture(o, circleSprite, color);
    img.fill_method = platform::FillMethod::radial360;
    img.fill_origin = platform::FillOrigin::top;
    img.set_fill_amount(1.0f / static_cast<float>(n));
  }

  if (hasItemSpace) {
    platform::Object& spaces = part(e, root, "spaces", {100, 100});
    for (std::size_t i = 0; i < n; ++i) {
      // The pivot at the bottom edge puts the bar's foot on the wheel's centre, so it turns about
      // the hub and its 234 units nearly reach the slices' radius of 235.
      platform::Object& o = part(e, spaces, fmt::format("space {}", i), {spaceSize, 234}, itemDegree * static_cast<float>(i),
                                 {0, 0}, {0.5f, 0});
      picture(o, "", spaceColor);
    }
  }

  platform::Object& pins = part(e, root, "pins", {100, 100});
  for (std::size_t i = 0; i < n; ++i) {
    // The pin object turns at the centre while its image sits 255 above it, which carries the
    // image round just outside the slices.
    platform::Object& pin = part(e, pins, fmt::format("pin {}", i), {100, 100}, itemDegree * static_cast<float>(i));
    picture(part(e, pin, "image", {30, 30}, 0, {0, 255}), pinSprite, platform::colors::white);
  }

  if (!generateItemsContent) return;
  // The extra 90 degrees point each item's x axis to the top, so text and icon positions are
  // distances from the centre. Item 0 of 12 gets 105, which is 15 past the top and matches that
  // slice's finalRotation of -15.
  platform::Object& contents = part(e, root, "items", {100, 100});
  for (std::size_t i = 0; i < n; ++i) {
    platform::Object& item =
        part(e, contents, fmt::format("item {}", i), {100, 100}, 90 + (static_cast<float>(i) + 0.5f) * itemDegree);
    if (generateItemsText) {
      auto& t = part(e, item, fmt::format("item text {}", i), {1, 1}, 0, {itemsTextPosition, 0})
                    .add_component<platform::Text>();
      t.text = items[i].text.empty() ? fmt::format("item {}", i) : items[i].text;
      // The text's own box is only 1 by 1, so it has to overflow both ways to be seen.
      t.horizontal_overflow = platform::TextOverflow::overflow;
      t.vertical_overflow = platform::TextVerticalOverflow::overflow;
      t.color = itemsTextColor;
      t.font = "Arial.ttf";
      t.alignment = itemsTextAlignment;
      t.font_size = itemsTextSize;
      if (itemsHasOutline) t.outline = platform::TextOutline{itemsOutlineColor, {2, -2}};
    }
    if (generateItemsIcon) {
      platform::Object& icon = part(e, item, fmt::format("item icon {}", i), {itemsIconSize, itemsIconSize}, 0,
                                    {itemsIconPosition, 0});
      picture(icon, items[i].icon.empty() ? circleSprite : items[i].icon, platform::colors::white).preserve_aspect = true;
    }
  }
}

}  // namespace game
