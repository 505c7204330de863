#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/menu/progress_screens.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/progress/DailyRewardNew.h"
#include "scripts/progress/Mainmenu.h"

#include <array>
#include <string>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using ui::Rect;

using palette::kGreen;
using palette::kGold;
using palette::kGrey;
using palette::kWhite;

constexpr Color kCover{0.03f, 0.06f, 0.1f, 0.94f};
constexpr Color kCard{0.16f, 0.24f, 0.36f, 1};
constexpr Color kToday{0.96f, 0.76f, 0.18f, 0.45f};
constexpr Color kClaimedCover{0.03f, 0.07f, 0.06f, 0.93f};

struct Prize {
  const char* sprite;
  const char* words;
};
// Indexed by day from 0, so "Day 1" is entry 0. These are the picture and the wording alone:
// changing "500 Coins" here does not change what is paid out.
constexpr std::array<Prize, DailyRewardNew::kDays> kPrizes{{{"prize_coins", "500 Coins"},
                                                            {"prize_coins", "1000 Coins"},
                                                            {"prize_coins", "2500 Coins"},
                                                            {"prize_chips", "50 Chips"},
                                                            {"prize_coins", "5000 Coins"},
                                                            {"prize_chips", "100 Chips"},
                                                            {"prize_balls", "All Balls"}}};

platform::Image& picture(Engine& e, Object& parent, std::string name, std::string sprite, const Rect& rect) {
  platform::Image& img = ui::image(e, parent, std::move(name), rect, kWhite);
  img.sprite = std::move(sprite);
  img.raycast_target = false;
  return img;
}

// Child 0 marks the day to claim and child 4 a claimed day; the day and the prize lie between.
Object& day_card(Engine& e, Object& row, int day) {
  constexpr float kStep = 164;
  const float x = (static_cast<float>(day) - 3) * kStep;
  Object& card = ui::image(e, row, "daysReward[" + std::to_string(day) + "]", Rect::at({0.5f, 0.5f}, {x, 0}, {150, 220}), kCard)
                     .object();
  // Upright, four days over three.
  const bool first_row = day < 4;
  const platform::Vec2 upright{(static_cast<float>(day) - (first_row ? 1.5f : 5.0f)) * kStep, first_row ? 120.0f : -120.0f};
  ui::portrait(card, Rect::at({0.5f, 0.5f}, upright, {150, 220}));
  platform::Image& today = ui::image(e, card, "today", Rect::fill(), kToday, false);
  today.raycast_target = false;
  ui::text(e, today.object(), "today label", "TODAY", Rect::at({0.5f, 1}, {0, 14}, {150, 30}), 22).color = kGold;
  ui::text(e, card, "day", "Day " + std::to_string(day + 1), Rect::at({0.5f, 1}, {0, -26}, {140, 40}), 28).bold = true;
  picture(e, card, "prize", kPrizes[static_cast<std::size_t>(day)].sprite, Rect::at({0.5f, 0.5f}, {0, 0}, {92, 92}));
  ui::text(e, card, "amount", kPrizes[static_cast<std::size_t>(day)].words, Rect::at({0.5f, 0}, {0, 30}, {140, 40}), 24);
  platform::Image& claimed = ui::image(e, card, "claimed", Rect::fill(), kClaimedCover, false);
  claimed.raycast_target = false;
  platform::Image& mark = picture(e, claimed.object(), "claimed tick", "tick", Rect::at({0.5f, 0.5f}, {0, 8}, {70, 70}));
  (void)mark;
  ui::text(e, claimed.object(), "claimed label", "CLAIMED", Rect::at({0.5f, 0}, {0, 30}, {140, 36}), 24).color =
      {0.55f, 0.95f, 0.6f, 1};
  return card;
}

}  // namespace

void build_daily_reward_screen(MenuScene& scene, Mainmenu& holder) {
  Engine& e = scene.engine;
  // The component lives on a root that stays shown: its countdown runs while the calendar is closed.
  Object& root = ui::group(e, scene.canvas, "DailyRewardNew", Rect::fill());
  auto& daily = root.add_component<DailyRewardNew>();

  Object& calendar = ui::panel(e, root, "daily_rewardpannel", kCover, true).object();
  daily.daily_rewardpannel = &calendar;
  holder.Dailyreward = &calendar;
  platform::Text& title =
      ui::text(e, calendar, "title", "DAILY REWARD", Rect::at({0.5f, 1}, {0, -70}, {800, 80}), 56);
  title.bold = true;
  title.color = kGold;
  ui::text(e, calendar, "subtitle", "Come back every day for a bigger prize", Rect::at({0.5f, 1}, {0, -125}, {800, 40}), 26);

  Object& row = ui::group(e, calendar, "days", Rect::at({0.5f, 0.5f}, {0, 40}, {1160, 230}));
  ui::portrait(row, Rect::at({0.5f, 0.5f}, {0, 60}, {700, 480}));
  for (int day = 0; day < DailyRewardNew::kDays; ++day) {
    daily.daysReward.push_back(&day_card(e, row, day));
    daily.rewardSprite.push_back(kPrizes[static_cast<std::size_t>(day)].sprite);
  }

  daily.TargetSprite = &picture(e, calendar, "TargetSprite", kPrizes[0].sprite, Rect::at({0.5f, 0}, {-330, 150}, {96, 96}));
  ui::portrait(daily.TargetSprite->object(), Rect::at({0.5f, 0}, {0, 290}, {96, 96}));
  daily.timeDues = &ui::text(e, calendar, "timeDues", DailyRewardNew::kClaimNow, Rect::at({0.5f, 0}, {0, 170}, {520, 80}), 30);
  daily.claim = &ui::button(e, calendar, "claim", "CLAIM", Rect::at({0.5f, 0}, {0, 80}, {260, 76}), {"DailyRewardNew.onCalim"}, kGreen)
                     .object();
  daily.close = &ui::icon_button(e, calendar, "close", ui::Icon::close, Rect::at({1, 1}, {-70, -60}, {84, 72}), {"Mainmenu.CloseDailyreward"}, kGrey)
                     .object();

  // The popup after a claim, over the calendar.
  Object& popup = ui::panel(e, root, "rewardPannel", {0, 0, 0, 0.6f}).object();
  daily.rewardPannel = &popup;
  Object& box = ui::image(e, popup, "box", Rect::at({0.5f, 0.5f}, {0, 0}, {600, 320}), {0.1f, 0.16f, 0.26f, 1}).object();
  platform::Text& cheer = ui::text(e, box, "cheer", "Daily reward!", Rect::at({0.5f, 1}, {0, -50}, {560, 60}), 40);
  cheer.bold = true;
  cheer.color = kGold;
  daily.rewardText = &ui::text(e, box, "rewardText", "", Rect::at({0.5f, 0.5f}, {0, 10}, {560, 70}), 40);
  ui::button(e, box, "collect", "OK", Rect::at({0.5f, 0}, {0, 60}, {220, 70}), {"DailyRewardNew.CloseReward"}, kGreen);

  // The opener, on the main screen's right side.
  auto& opener = ui::button(e, scene.Mainmmeuscreen, "daily reward opener", "Daily Reward",
                            Rect::at({1, 0.5f}, {-110, 120}, {180, 72}), {"Mainmenu.OpenDailyreward"},
                            {0.85f, 0.5f, 0.12f, 1});
  ui::portrait(opener.object(), Rect::at({0.5f, 1}, {-230, -300}, {210, 88}));
}

}  // namespace game
