#pragma once
#include "platform/engine/component.h"
#include "platform/render/color.h"
#include "platform/ui/text.h"
#include "scripts/progress/SpinItem.h"

#include <string>
#include <vector>

namespace platform {
class AudioSource;
class Button;
class ParticleSystem;
class RectTransform;
}  // namespace platform

namespace game {

// The wheel: slices, the weighted draw, the spin's two stretches, the ticking handle and the prize.
class SpinWheelManager : public platform::Component {
 public:
  static inline platform::Ref<SpinWheelManager> instance;
  // Each slice's prize, into "coins" and the tally "TotalCash"; slice 1 wins nothing.
  static constexpr int kPrizes[] = {1000, 0, 7500, 250, 10000, 200, 2500, 100, 5000, 50, 25000, 500};
  static constexpr int kSorrySlice = 1;
  // The slice of a spin under way, kept until it is paid: a run that ends mid-spin (the app
  // closed) has it paid by the next wheel.
  static constexpr const char* kSpinDueKey = "SpinPrizeDue";

  std::vector<SpinItem> items;
  platform::Ref<platform::RectTransform> wheel;
  platform::Ref<platform::Object> handle;  // optional
  platform::Ref<platform::Button> startButton;
  platform::Ref<platform::ParticleSystem> happyParticle;
  platform::Ref<platform::AudioSource> beepAudio;
  platform::Ref<platform::AudioSource> winAudio;
  bool reverseWheelRotation = false;
  bool reverseHandleRotation = false;
  float spinSpeed = 400;     // degrees per second
  float minSpinSpeed = 40;   // degrees per second, at the stop
  int spinRounds = 7;
  platform::Ref<platform::Object> autoGenerateParent;
  std::string circleSprite;
  std::string pinSprite;
  bool randomColor = true;
  bool hasItemSpace = true;
  float spaceSize = 5;
  platform::Color spaceColor = platform::colors::white;
  bool generateItemsContent = true;
  bool generateItemsText = true;
  float itemsTextPosition = 100;
  platform::Color itemsTextColor = platform::colors::white;
  int itemsTextSize = 35;
  platform::TextAnchor itemsTextAlignment = platform::TextAnchor::middle_center;
  bool itemsHasOutline = true;
  platform::Color itemsOutlineColor = platform::colors::black;
  bool generateItemsIcon = true;
  float itemsIconPosition = 190;
  float itemsIconSize = 45;

  bool isSpinning = false;
  bool isSpinningFianl = false;
  float itemDegree = 0;
  int mSpinCount = 0;
  float rotationSpin = 0;  // degrees, 0 or below during a spin
  bool tickSFXPlayed = false;
  float finalRotation = 0;
  float mFinalSpinSpeed = 0;
  bool sorry = false;
  int selectedItem = 0;

  SpinWheelManager();

  virtual void OnFinishedSpin();
  virtual void OnSpinButtonClick();
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void start() override;
  void update() override;

  bool IsWheelSpinning() const { return isSpinning || isSpinningFianl; }
  void showresult();

  void AddSlice(const std::string& text, const std::string& icon, int chance, const platform::Color& color);
  void RemoveSlice(int index);
  void AutoGenerateSpin();
  void TestAddRandomSlice();
  void TestRemoveLastSlice();

  // The slice that draw value r (0..999) lands on. Negative chances count as 0, a wheel with no
  // chance above 0 draws as if all were equal.
  int pick_slice(int r) const;

 private:
  // False when the wheel cannot turn (too few slices or rounds, no speed).
  bool start_spin();
  void pay_prize();
  void adjust_handle();
  void set_wheel_angle(float degrees);
  void rebuild();
};

}  // namespace game
