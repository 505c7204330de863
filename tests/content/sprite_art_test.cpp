#include "content/sprite_art.h"
#include "tests/platform/desktop/ui_paint/painting_fixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace desktop_test;
using content::ArtFamily;
using content::sprite_art;

namespace {

struct GamePictures : Painting {
  GamePictures() { Painting::sprite_art = content::paint_named_sprite; }
};

}  // namespace

TEST(SpriteArt, NamesOfTheDrawnFamiliesCarryTheirIndex) {
  
  const struct {
    const char* name;
    std::optional<ArtFamily> family;
    int index;
  } cases[] = {{"avatar_0", ArtFamily::avatar, 0},  {"avatar_12", ArtFamily::avatar, 12},
               {"flag_9", ArtFamily::flag, 9},      {"greeting_3", ArtFamily::greeting, 3},
               {"prize_coins", ArtFamily::prize_coins, 0}, {"tick", ArtFamily::tick, 0},
               {"avatar_", std::nullopt, 0},        {"flag_-1", std::nullopt, 0},
               {"flag_2b", std::nullopt, 0},        {"flagpole", std::nullopt, 0},
               {"knob", std::nullopt, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto art = sprite_art(c.name);
    ASSERT_EQ(art.has_value(), c.family.has_value());
    if (!art) continue;
    EXPECT_EQ(art->family, *c.family);
    EXPECT_EQ(art->index, c.index);
  }
}

TEST_F(GamePictures, NamedSpritesAreDrawnAsTheirPicturesNotAsPlainRectangles) {
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  auto rgb = [](int hex) { return IM_COL32((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 255); };
  // 300 x 200 in the middle of the screen: x 490..790, y 260..460 from the top
  Image& flag = image("flag", *ui, {0, 0}, {300, 200}, Color{1, 1, 1, 1});
  flag.sprite = "flag_0";
  Painted p = paint();
  EXPECT_TRUE(p.covers(530, 360, rgb(0x0055a4)));  // a blue, a white and a red third
  EXPECT_TRUE(p.covers(640, 360, rgb(0xffffff)));
  EXPECT_TRUE(p.covers(750, 360, rgb(0xef4135)));

  flag.sprite = "flag_5";  // a cross on blue
  p = paint();
  EXPECT_TRUE(p.covers(520, 420, rgb(0x006aa7)));
  EXPECT_TRUE(p.covers(700, 360, rgb(0xfecc00)));

  // Two faces differ; an unknown name is the plain image again.
  flag.sprite = "avatar_0";
  const Painted first = paint();
  flag.sprite = "avatar_1";
  const Painted second = paint();
  EXPECT_TRUE(first.covers(640, 360 + 95, rgb(0x3d7bd9)) || first.covers(640 - 140, 360, rgb(0x3d7bd9)));
  EXPECT_EQ(second.count(rgb(0x3d7bd9)), 0u);
  EXPECT_GT(second.count(rgb(0xd94f4f)), 0u);

  flag.sprite = "banner";
  flag.color = grey;
  EXPECT_TRUE(paint().covers(640, 360, u32(grey)));

  // A greeting is a bubble with its word: text vertices in white over the bubble's colour.
  flag.color = Color{1, 1, 1, 1};
  flag.sprite = "greeting_2";
  p = paint();
  EXPECT_GT(p.count(rgb(0x000000)), 0u);
  EXPECT_GT(p.count(rgb(0xffffff)), 0u);
}
