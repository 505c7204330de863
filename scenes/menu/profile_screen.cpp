#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scale_tween.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/menu/progress_screens.h"
#include "scenes/profile_art.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/progress/Avatar.h"
#include "scripts/progress/Mainmenu.h"

#include <string>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using platform::Vec2;
using ui::Rect;

using palette::kGreen;
using palette::kGold;
using palette::kWhite;

constexpr Color kCover{0.02f, 0.04f, 0.07f, 0.9f};
constexpr Color kBox{0.1f, 0.16f, 0.26f, 1};
constexpr Color kChoice{0.18f, 0.27f, 0.4f, 1};

// The picture takes no touches, so one laid over a button leaves the tap to that button. The white
// tint keeps the sprite's own colours.
platform::Image& picture(Engine& e, Object& parent, std::string name, std::string sprite, const Rect& rect) {
  platform::Image& img = ui::image(e, parent, std::move(name), rect, kWhite);
  img.sprite = std::move(sprite);
  img.raycast_target = false;
  return img;
}

// A choice button showing its picture; the tick moves onto the chosen one.
platform::Button& choice(Engine& e, Object& parent, std::string name, const std::string& sprite, const Rect& rect,
                         std::string binding) {
  platform::Image& face = ui::image(e, parent, std::move(name), rect, kChoice);
  auto& b = face.object().add_component<platform::Button>();
  b.on_click.add_binding(binding);
  // A negative size on a filling rect shrinks it: in a 90 by 90 avatar button the picture is 80 by
  // 80, and the button's own colour shows around it as a frame.
  Rect inner = Rect::fill();
  inner.size = {-10, -10};
  picture(e, face.object(), "picture", sprite, inner);
  return b;
}

// The tick starts hidden and belongs to the parent passed in, not to one choice button, so a
// single tick serves a whole row of choices.
Object& tick(Engine& e, Object& parent, std::string name) {
  platform::Image& t = picture(e, parent, std::move(name), "tick", Rect::at({1, 1}, {0, 0}, {34, 34}));
  t.object().set_active(false);
  return t.object();
}

platform::Text& label(Engine& e, Object& parent, std::string name, std::string words, const Rect& rect, int size = 26) {
  platform::Text& t = ui::text(e, parent, std::move(name), std::move(words), rect, size, platform::TextAnchor::middle_left);
  t.color = {0.8f, 0.86f, 0.95f, 1};
  return t;
}

// The main screen's profile button: the chosen avatar and name.
void build_badge(MenuScene& scene, Avatar& avatar, Mainmenu& holder) {
  Engine& e = scene.engine;
  platform::Image& badge =
      ui::image(e, scene.Mainmmeuscreen, "profile opener", Rect::at({0, 1}, {120, -70}, {200, 100}), {0.05f, 0.1f, 0.18f, 0.85f});
  badge.object().add_component<platform::Button>().on_click.add_binding("Mainmenu.OpenAvatar");
  platform::Image& face = picture(e, badge.object(), "profile picture", avatar_sprites().front(), Rect::at({0, 0.5f}, {48, 0}, {84, 84}));
  platform::Text& name = ui::text(e, badge.object(), "profile name", Avatar::kButtonDefaultName, Rect::at({0, 0.5f}, {148, 0}, {104, 60}),
                                  22, platform::TextAnchor::middle_left);
  name.horizontal_overflow = platform::TextOverflow::wrap;
  // Avatar and the holder point at the same picture and the same text, so a change made through
  // either one shows on the badge.
  avatar.set_profile_button(&face, &name);
  holder.CharctImg = &face;
  holder.nameText = &name;
}

}  // namespace

void build_profile_screen(MenuScene& scene, Mainmenu& holder) {
  Engine& e = scene.engine;
  Object& panel = ui::panel(e, scene.canvas, "Avatar", kCover, true).object();
  holder.Avatar = &panel;
  holder.charctersImg = avatar_sprites();
  holder.flagsprit = flag_sprites();
  auto& avatar = panel.add_component<Avatar>();
  avatar.charctersImg = avatar_sprites();
  avatar.flagsprit = flag_sprites();

  Object& box = ui::image(e, panel, "profile box", Rect::at({0.5f, 0.5f}, {0, 0}, {1180, 620}), kBox).object();
  // Upright, the two columns stand one over the other.
  ui::portrait(box, Rect::at({0.5f, 0.5f}, {0, 0}, {690, 1140}));
  auto upright = [](Object& o, Vec2 at, Vec2 size) { ui::portrait(o, Rect::at({0.5f, 0.5f}, at, size)); };
  auto& grow = box.add_component<platform::ScaleTween>();
  grow.from = {0.6f, 0.6f, 1};
  grow.to = {1, 1, 1};
  grow.on_complete.add_binding("Avatar.OnTweenCompleted");
  platform::Text& title = ui::text(e, box, "title", "PLAYER PROFILE", Rect::at({0.5f, 1}, {0, -40}, {700, 60}), 46);
  title.bold = true;
  title.color = kGold;

  // Left: the player as chosen, with rank and level progress.
  constexpr float kLeft = -400;
  avatar.CharctImg = &picture(e, box, "CharctImg", avatar_sprites().front(), Rect::at({0.5f, 0.5f}, {kLeft, 150}, {170, 170}));
  upright(avatar.CharctImg->object(), {-150, 390}, {170, 170});
  avatar.flagimage = &picture(e, box, "flagimage", flag_sprites().front(), Rect::at({0.5f, 0.5f}, {kLeft - 60, 0}, {120, 80}));
  upright(avatar.flagimage->object(), {90, 420}, {120, 80});
  const auto greeting_names = greeting_sprites();
  for (std::size_t i = 0; i < greeting_names.size(); ++i) {
    platform::Image& g = picture(e, box, "greetings[" + std::to_string(i) + "]", greeting_names[i],
                                 Rect::at({0.5f, 0.5f}, {kLeft + 62, 52}, {144, 76}));
    upright(g.object(), {-88, 292}, {144, 76});
    g.object().set_active(i == 0);
    avatar.greetings.push_back(&g);
  }
  avatar.rank = &ui::text(e, box, "rank", "RANK 01", Rect::at({0.5f, 0.5f}, {kLeft, -90}, {260, 50}), 36);
  upright(avatar.rank->object(), {120, 330}, {260, 50});
  avatar.rank->bold = true;
  avatar.rank->color = kGold;
  platform::Text& progress_label =
      label(e, box, "progress label", "Level progress", Rect::at({0.5f, 0.5f}, {kLeft, -140}, {260, 36}), 22);
  progress_label.alignment = platform::TextAnchor::middle_center;
  upright(progress_label.object(), {0, 262}, {260, 36});
  Object& bar = ui::image(e, box, "slider", Rect::at({0.5f, 0.5f}, {kLeft, -180}, {260, 26}), {0, 0, 0, 0.5f}).object();
  upright(bar, {0, 228}, {400, 26});
  auto& progress = bar.add_component<platform::Slider>();
  progress.interactable = false;
  avatar.slider = &progress;

  // Right: name, avatar and flag choices, confirm.
  constexpr float kRight = 150;
  upright(label(e, box, "name label", "Your name", Rect::at({0.5f, 0.5f}, {kRight - 160, 220}, {480, 36})).object(),
          {-80, 180}, {480, 36});
  Object& field_box = ui::image(e, box, "InputField", Rect::at({0.5f, 0.5f}, {kRight, 160}, {800, ui::kMinTouchUnits}),
                                {0.92f, 0.94f, 0.97f, 1}).object();
  upright(field_box, {0, 122}, {640, ui::kMinTouchUnits});
  auto& field = field_box.add_component<platform::InputField>();
  field.character_limit = 16;
  field.placeholder = "Type your name";
  Rect text_rect = Rect::fill();
  text_rect.size = {-30, 0};
  platform::Text& typed = ui::text(e, field_box, "Text", "", text_rect, 30, platform::TextAnchor::middle_left);
  typed.color = {0.08f, 0.1f, 0.14f, 1};
  typed.outline.reset();
  field.text_component = &typed;
  field.on_value_changed.add_binding("Avatar.CheckState");
  field.on_end_edit.add_binding("Avatar.GetName");
  avatar.InputField = &field;

  upright(label(e, box, "avatar label", "Choose your avatar", Rect::at({0.5f, 0.5f}, {kRight - 160, 95}, {480, 36})).object(),
          {-80, 60}, {480, 36});
  const auto avatars = avatar_sprites();
  for (std::size_t i = 0; i < avatars.size(); ++i) {
    const float x = kRight + (static_cast<float>(i) - 3.5f) * 100;
    platform::Button& pick = choice(e, box, "CharacterImg[" + std::to_string(i) + "]", avatars[i],
                                    Rect::at({0.5f, 0.5f}, {x, 30}, {90, 90}), "Avatar.GetCharct(" + std::to_string(i) + ")");
    upright(pick.object(), {-225 + 150 * static_cast<float>(i % 4), 0 - 95 * static_cast<float>(i / 4)}, {90, 90});
    avatar.CharacterImg.push_back(&pick);
  }
  Object& scroll = ui::image(e, box, "characterSelectionSlider", Rect::at({0.5f, 0.5f}, {kRight, -26}, {800, 10}), {0, 0, 0, 0.35f}).object();
  upright(scroll, {0, -150}, {640, 10});
  auto& list_bar = scroll.add_component<platform::Scrollbar>();
  list_bar.set_size(1);
  // Every avatar is in view: nothing to scroll, so the bar only shows where the list stands.
  list_bar.interactable = false;
  avatar.set_character_selection_slider(&list_bar);
  avatar.tickcharct = &tick(e, box, "tickcharct");

  upright(label(e, box, "flag label", "Choose your flag", Rect::at({0.5f, 0.5f}, {kRight - 160, -60}, {480, 36})).object(),
          {-80, -185}, {480, 36});
  const auto flags = flag_sprites();
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const float x = kRight + (static_cast<float>(i % 5) - 2) * 130;
    const float y = -118 - 96 * static_cast<float>(i / 5);
    platform::Button& pick = choice(e, box, "flagimages[" + std::to_string(i) + "]", flags[i],
                                    Rect::at({0.5f, 0.5f}, {x, y}, {120, ui::kMinTouchUnits}),
                                    "Avatar.GetFlag(" + std::to_string(i) + ")");
    upright(pick.object(), {(static_cast<float>(i % 5) - 2) * 130, -250 - 95 * static_cast<float>(i / 5)},
            {120, ui::kMinTouchUnits});
    avatar.flagimages.push_back(&pick);
  }
  avatar.tickflag = &tick(e, box, "tickflag");

  Object& ok = ui::button(e, box, "ContinueBtn", "OK", Rect::at({0.5f, 0.5f}, {kLeft, -250}, {240, 66}),
                          {"Avatar.ContinueAvatar", "Mainmenu.characterCheckk", "Mainmenu.flagcheck", "MenuManager.characterCheck",
                           "MenuManager.flagcheck"}, kGreen)
                   .object();
  upright(ok, {0, -470}, {240, ui::kMinTouchUnits});
  ok.set_active(false);
  avatar.ContinueBtn = &ok;

  build_badge(scene, avatar, holder);
}

}  // namespace game
