#pragma once
#include "platform/engine/component.h"
#include "platform/render/render_texture.h"
#include "scripts/progress/CarsModel.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class RawImage;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The ball shop: a grid of every ball with its preview, name and price, and a pedestal showing
// one ball's model. Buys balls with "coins", equips the chosen one and moves on to the mode panel.
class BallSelection : public platform::Component {
 public:
  static constexpr const char* SELECTED_BALL = "selectedBall";
  static constexpr const char* BALL_UNLOCKED_STATUS = "ballUnlockedStatus";
  static constexpr const char* ONE_TIME_RUN = "oneTimeRun";
  static constexpr double kNotCoinsSeconds = 1.5;
  static constexpr double kBigBannerSeconds = 1.5;
  static constexpr double kEquipSeconds = 0.1;

  static inline platform::Ref<BallSelection> instances;

  std::vector<CarsModel> carModels;  // shop order; every per-ball array below follows it
  std::vector<platform::Ref<platform::Object>> CarsSpawnPoint;  // the pedestal's place per ball
  platform::Ref<platform::Image> CarPriceImage;
  platform::Ref<platform::Text> CarPrice;
  platform::Ref<platform::Text> ballPrice;
  platform::Ref<platform::Object> BuyButton;
  platform::Ref<platform::Object> SelectButton;
  platform::Ref<platform::Slider> power;
  platform::Ref<platform::Slider> gunpower;
  platform::Ref<platform::Slider> Accuracy;
  platform::Ref<platform::Object> ShopPanel;  // "not enough coins"
  // The pedestal's ball and the ball used in play (an index into LevelManager::Players); class-wide,
  // 0 at every launch.
  static inline int currentCar = 0;
  platform::Ref<platform::Object> Mode_Panel;
  platform::Ref<platform::Object> BigbannerPanel;
  platform::Ref<platform::Object> spwwwn;  // the mode and ground selection screen
  platform::Ref<platform::Object> buypanel;  // coins for a rewarded advertisement
  std::vector<std::shared_ptr<platform::RenderTexture>> ballRenderTexturesArray;
  std::vector<platform::Ref<platform::Image>> selectedBallImageArray;
  std::vector<platform::Ref<platform::Text>> ballPriceTextArray;
  std::vector<platform::Ref<platform::Text>> ballNameArray;
  platform::Ref<platform::RawImage> selectedBallRenderTextureImage;
  platform::Ref<platform::Button> equipButton;
  platform::Ref<platform::Button> buyButton;
  platform::Ref<platform::Button> getnowButton;
  platform::Ref<platform::Object> PriceBg;
  platform::Ref<platform::Text> PriceText;
  // Declared with the shop; nothing uses them.
  std::vector<platform::Ref<platform::Object>> PlayerModels;
  std::vector<platform::Ref<platform::Object>> PlayerSpawnPoint;
  std::vector<platform::Ref<platform::Object>> UpgradeSpawnPoint;
  bool glowenable = false;
  std::vector<platform::Ref<platform::Object>> Cars;
  platform::Ref<platform::Object> LoadingScreen;

  BallSelection();
  void start() override;
  void on_enable() override;
  void on_disable() override;

  void SelectedBall(int ballNumber);
  void BuyCar();
  void UnLOCKgunship();
  void SelectCar();
  void showbuypanel();
  void onClickNext();
  void onClickPrev();
  void CharacterPlayer(std::string name);
  void Uprade();
  void BallSelectionSound();
  void BuyBall();
  void BackButton();
  void buttonsound();
  void notcoins();
  void DelayCalling();

  // The saved-state key that marks a ball owned: its name followed directly by "ballUnlockedStatus".
  static std::string unlock_key(const CarsModel& ball);
  int selected_ball_number() const { return selectedBallNumber; }
  platform::Object* pedestal_model() const { return carmodel.get(); }

 private:
  bool owned(const CarsModel& ball) const;
  // Step 2 of a purchase: the ball becomes the player's and the screens show it owned.
  void unlock_selected();
  void ShowCarsFromList();
  void show_pedestal_again(int car);
  platform::Task equip_after_delay();

  platform::Ref<platform::Object> carmodel;  // the model now on the pedestal
  int selectedBallNumber = 0;
};

}  // namespace game
