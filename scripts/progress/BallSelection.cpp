#include "scripts/progress/BallSelection.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/sound/soundManager1.h"

namespace game {

namespace {

// An unset reference is skipped, so a scene may leave widgets unwired.
void show(const platform::Ref<platform::Object>& o, bool shown) {
  if (o) o->set_active(shown);
}

template <class C>
void show(const platform::Ref<C>& c, bool shown) {
  if (c) c->object().set_active(shown);
}

void set_text(const platform::Ref<platform::Text>& t, std::string s) {
  if (t) t->text = std::move(s);
}

void set_slider(const platform::Ref<platform::Slider>& s, float v) {
  if (s) s->set_value(v);
}

}  // namespace

BallSelection::BallSelection() {
  publish("SelectedBall", &BallSelection::SelectedBall);
  publish("BuyCar", &BallSelection::BuyCar);
  publish("UnLOCKgunship", &BallSelection::UnLOCKgunship);
  publish("SelectCar", &BallSelection::SelectCar);
  publish("showbuypanel", &BallSelection::showbuypanel);
  publish("onClickNext", &BallSelection::onClickNext);
  publish("onClickPrev", &BallSelection::onClickPrev);
  publish("CharacterPlayer", &BallSelection::CharacterPlayer);
  publish("Uprade", &BallSelection::Uprade);
  publish("BallSelectionSound", &BallSelection::BallSelectionSound);
  publish("BuyBall", &BallSelection::BuyBall);
  publish("BackButton", &BallSelection::BackButton);
  publish("buttonsound", &BallSelection::buttonsound);
  publish("notcoins", &BallSelection::notcoins);
  publish("DelayCalling", &BallSelection::DelayCalling);
  publish_field("CarsSpawnPoint", &CarsSpawnPoint);
  publish_field("CarPriceImage", &CarPriceImage);
  publish_field("CarPrice", &CarPrice);
  publish_field("ballPrice", &ballPrice);
  // Differs only by case from buyButton below: this one belongs to the pedestal, that one to the
  // grid's selection.
  publish_field("BuyButton", &BuyButton);
  publish_field("SelectButton", &SelectButton);
  publish_field("power", &power);
  publish_field("gunpower", &gunpower);
  publish_field("Accuracy", &Accuracy);
  publish_field("ShopPanel", &ShopPanel);
  publish_field("Mode_Panel", &Mode_Panel);
  publish_field("BigbannerPanel", &BigbannerPanel);
  publish_field("spwwwn", &spwwwn);
  publish_field("carmodel", &carmodel);
  publish_field("buypanel", &buypanel);
  publish_field("selectedBallImageArray", &selectedBallImageArray);
  publish_field("ballPriceTextArray", &ballPriceTextArray);
  publish_field("ballNameArray", &ballNameArray);
  publish_field("selectedBallRenderTextureImage", &selectedBallRenderTextureImage);
  publish_field("equipButton", &equipButton);
  publish_field("buyButton", &buyButton);
  publish_field("getnowButton", &getnowButton);
  publish_field("PriceBg", &PriceBg);
  publish_field("PriceText", &PriceText);
}

// A ball named Red is stored under RedballUnlockedStatus. Renaming a ball therefore drops its
// saved ownership, and two balls with one name would share it.
std::string BallSelection::unlock_key(const CarsModel& ball) { return ball.ballName + BALL_UNLOCKED_STATUS; }

bool BallSelection::owned(const CarsModel& ball) const {
  return platform::Store::of(engine()).get_int(unlock_key(ball), 0) == 1;
}

void BallSelection::start() {
  instances = this;
  Cars.clear();
  // currentCar is class-wide, so a shop opened again in the same run starts on the ball last shown
  // or equipped.
  ShowCarsFromList();

  platform::Store& store = platform::Store::of(engine());
  // Gives the first ball away once. The grid loop below must come after this to label that ball as
  // owned. An empty shop leaves the flag unset, so the gift still happens once balls exist.
  if (store.get_int(ONE_TIME_RUN, 0) != 1 && !carModels.empty()) {
    store.set_int(unlock_key(carModels.front()), 1);
    store.set_int(ONE_TIME_RUN, 1);
  }

  // The shortest list sets the count: 8 balls with 6 name labels fill 6 cells.
  const std::size_t cells = std::min({ballRenderTexturesArray.size(), carModels.size(), ballPriceTextArray.size(),
                                      ballNameArray.size()});
  for (std::size_t i = 0; i < cells; ++i) {
    const CarsModel& ball = carModels[i];
    set_text(ballPriceTextArray[i], std::to_string(ball.Price));
    set_text(ballNameArray[i], ball.ballName);
    if (owned(ball)) set_text(ballPriceTextArray[i], i == 0 ? "Free" : "Buyed");
  }

  int stored = store.get_int(SELECTED_BALL, 0);
  if (stored < 0 || stored >= static_cast<int>(carModels.size())) {
    // A value from another version of the shop, or edited by hand: the first ball stands in.
    platform::log::warning("BallSelection: saved \"{}\" {} names no ball (0 to {}); showing the first",
                           SELECTED_BALL, stored, static_cast<int>(carModels.size()) - 1);
    stored = 0;
  }
  // Also writes the number back, so a corrected selection replaces the bad saved one.
  SelectedBall(stored);

  platform::Analytics::of(engine()).log_event("golf_ball_selection_enter");
  platform::log::info("golf_ball_selection_enter");
}

// The string is the handle by which on_disable cancels this call.
void BallSelection::on_enable() { invoke(&BallSelection::DelayCalling, kBigBannerSeconds, "DelayCalling"); }

// A shop left within the delay must not bring the big banner back over later screens.
void BallSelection::on_disable() {
  cancel_invoke("DelayCalling");
  show(BigbannerPanel, false);
}

void BallSelection::DelayCalling() {
  show(BigbannerPanel, true);
  platform::log::warning("disabled here ");
}

void BallSelection::SelectedBall(int ballNumber) {
  // Refusing bad numbers before anything is stored keeps selectedBallNumber usable by the at()
  // calls in BuyCar, unlock_selected and SelectCar; those still need at least one ball in the
  // shop.
  if (ballNumber < 0 || ballNumber >= static_cast<int>(carModels.size())) {
    platform::log::error("BallSelection.SelectedBall: no ball {} ({} balls)", ballNumber, carModels.size());
    return;
  }
  const auto n = static_cast<std::size_t>(ballNumber);
  const CarsModel& ball = carModels[n];
  selectedBallNumber = ballNumber;
  if (selectedBallRenderTextureImage && n < ballRenderTexturesArray.size())
    selectedBallRenderTextureImage->texture = ballRenderTexturesArray[n];

  // All highlights go off first so that the previous pick does not stay lit.
  for (const auto& highlight : selectedBallImageArray) show(highlight, false);
  if (n < selectedBallImageArray.size()) show(selectedBallImageArray[n], true);

  set_text(PriceText, std::to_string(ball.Price));
  platform::Store::of(engine()).set_int(SELECTED_BALL, ballNumber);

  set_slider(power, ball.powerValue);
  set_slider(gunpower, ball.gunpower);
  set_slider(Accuracy, ball.Accuracy);

  // An owned ball offers equipButton; one not owned offers the buy and get-now buttons with the
  // price background.
  const bool have = owned(ball);
  show(equipButton, have);
  show(buyButton, !have);
  show(getnowButton, !have);
  show(PriceBg, !have);
}

void BallSelection::BuyCar() {
  const CarsModel& ball = carModels.at(static_cast<std::size_t>(selectedBallNumber));
  // The pedestal follows the in-memory `locked`, so it can offer a ball bought in an earlier run:
  // the saved key decides, and an owned ball is handed over without charging it again.
  if (owned(ball)) {
    platform::log::info("BallSelection: {} is owned already; nothing charged", ball.ballName);
    unlock_selected();
    return;
  }
  platform::Store& store = platform::Store::of(engine());
  const int coins = store.get_int("coins", 0);
  // A price of 500 with 700 coins leaves 200, and with exactly 500 leaves 0. With 300 nothing is
  // charged and ShopPanel shows for 1.5 seconds.
  if (coins < ball.Price) {
    show(PriceBg, true);
    show(ShopPanel, true);
    invoke(&BallSelection::notcoins, kNotCoinsSeconds, "notcoins");
    return;
  }
  store.set_int("coins", coins - ball.Price);
  unlock_selected();
}

// Unlocks the selected ball without touching coins; BuyCar is the route that charges.
void BallSelection::UnLOCKgunship() {
  unlock_selected();
  platform::log::warning("Bought by me ");
}

// Updates both records of ownership: the flags in memory, which the pedestal reads, and the saved
// key, which owned() reads. Running it again writes the same values, which BuyCar relies on for a
// ball owned already.
void BallSelection::unlock_selected() {
  const auto s = static_cast<std::size_t>(selectedBallNumber);
  CarsModel& ball = carModels.at(s);
  ball.IsUnlocked = true;
  ball.locked = false;
  show(SelectButton, true);
  show(BuyButton, false);
  show(CarPrice, false);
  show(CarPriceImage, false);
  show(buypanel, false);
  if (MenuManager::instance) show(MenuManager::instance->BallSelectionScreen, true);
  platform::Store::of(engine()).set_int(unlock_key(ball), 1);
  show(buyButton, false);
  show(getnowButton, false);
  show(PriceBg, false);
  show(equipButton, true);
  if (s < ballPriceTextArray.size()) set_text(ballPriceTextArray[s], "Buyed");
}

// Closes the notice that BuyCar or Uprade opened, 1.5 seconds later.
void BallSelection::notcoins() { show(ShopPanel, false); }

void BallSelection::SelectCar() {
  const int s = selectedBallNumber;
  CarsModel& ball = carModels.at(static_cast<std::size_t>(s));
  if (ball.IsUnlocked) {
    ball.Selected = true;
  } else {
    for (CarsModel& m : carModels) m.Selected = false;
  }
  if (soundManager1::instance) soundManager1::instance->BtnclickSound();
  const std::string event = "golf_ball_selection_" + std::to_string(s);
  platform::Analytics::of(engine()).log_event(event);
  platform::log::info("{}", event);
  // Here the grid's pick becomes the ball used in play.
  currentCar = s;
  show(Mode_Panel, true);
  start_task(equip_after_delay());
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

// Waits 0.1 seconds, then opens the next screen before switching this object off. SelectCar does
// not wait for it, so the interstitial request is made while the shop is still active.
platform::Task BallSelection::equip_after_delay() {
  co_await platform::wait(kEquipSeconds);
  show(spwwwn, true);
  object().set_active(false);
}

void BallSelection::showbuypanel() { show(buypanel, true); }

void BallSelection::ShowCarsFromList() {
  const int c = currentCar;
  // A ball needs both a model entry and a spawn point: with 8 balls and 6 points, number 6 is
  // refused. The buttons then keep their earlier state.
  if (c < 0 || c >= static_cast<int>(carModels.size()) || c >= static_cast<int>(CarsSpawnPoint.size())) {
    platform::log::error("BallSelection: no pedestal for ball {} ({} balls, {} spawn points)", c, carModels.size(),
                         CarsSpawnPoint.size());
    return;
  }
  const CarsModel& ball = carModels[static_cast<std::size_t>(c)];
  platform::Object* point = CarsSpawnPoint[static_cast<std::size_t>(c)].get();
  if (point && ball.model) {
    platform::Object& model =
        engine().instantiate(ball.model, point->transform().position(), point->transform().rotation(), point);
    model.set_name("carmodel");
    carmodel = &model;
  }
  if (ball.locked) {
    show(SelectButton, false);
    show(BuyButton, true);
    show(CarPriceImage, true);
    show(CarPrice, true);
    set_text(CarPrice, std::to_string(ball.Price));
    set_text(ballPrice, std::to_string(ball.Price));
    set_slider(power, ball.powerValue);
    set_slider(gunpower, ball.gunpower);
  } else {
    show(SelectButton, true);
    show(BuyButton, false);
    show(CarPrice, false);
    show(CarPriceImage, false);
  }
}

void BallSelection::show_pedestal_again(int car) {
  // The old model must go first: ShowCarsFromList overwrites carmodel, and the previous one would
  // otherwise stay on its pedestal with nothing here pointing to it.
  if (carmodel) engine().destroy(*carmodel);
  currentCar = car;
  ShowCarsFromList();
}

void BallSelection::onClickNext() {
  const int count = static_cast<int>(carModels.size());
  if (count == 0) return;
  // Wraps at the end: with 4 balls, 3 is followed by 0.
  show_pedestal_again(currentCar + 1 >= count ? 0 : currentCar + 1);
}

void BallSelection::onClickPrev() {
  const int count = static_cast<int>(carModels.size());
  // Without this return an empty shop would set currentCar to -1.
  if (count == 0) return;
  // Wraps at the start: with 4 balls, 0 is followed by 3.
  show_pedestal_again(currentCar - 1 < 0 ? count - 1 : currentCar - 1);
}

void BallSelection::CharacterPlayer(std::string name) {
  // -1 marks an unknown word, which leaves the pedestal as it is; "three" asks for ball 2.
  int car = -1;
  if (name == "one") car = 0;
  else if (name == "two") car = 1;
  else if (name == "three") car = 2;
  else if (name == "four") car = 3;
  if (car < 0) return;
  show_pedestal_again(car);
}

void BallSelection::Uprade() {
  const CarsModel& ball = carModels.at(static_cast<std::size_t>(currentCar));
  platform::Store& store = platform::Store::of(engine());
  if (store.get_int("coins", 0) < ball.upgradePrice) {
    show(ShopPanel, true);
    invoke(&BallSelection::notcoins, kNotCoinsSeconds, "notcoins");
    return;
  }
  if (carmodel) engine().destroy(*carmodel);
  store.set_int("upgadeShip", 1);
}

void BallSelection::BallSelectionSound() {
  if (!soundManager1::instance) return;
  const platform::Ref<platform::Object>& click = soundManager1::instance->ballClicking;
  if (!click) return;
  // Switched off first so that a click during the previous sound activates the object afresh.
  if (click->active_self()) click->set_active(false);
  click->set_active(true);
}

void BallSelection::BuyBall() {}
void BallSelection::BackButton() {}
void BallSelection::buttonsound() {}

}  // namespace game
