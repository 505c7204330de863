#pragma once
// Pictures drawn from their sprite's name, so the game ships no image files: faces ("avatar_N"),
// flags ("flag_N"), greeting bubbles ("greeting_N", the word of flag N), the daily prizes
// ("prize_coins", "prize_chips", "prize_balls") and a choice tick ("tick"). An index past the
// drawn looks wraps round, so every name of a family draws something.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/paint_common.h"

#include <optional>
#include <string_view>

namespace platform {
class Image;
}

namespace content {
using platform::Image;
}

namespace content {

using namespace platform::desktop;
using namespace platform::desktop::ui_paint;
using platform::Vec2;

enum class ArtFamily { avatar, flag, greeting, prize_coins, prize_chips, prize_balls, tick };

struct SpriteArt {
  ArtFamily family;
  int index = 0;
};

// Empty for a sprite name that is no drawn picture.
std::optional<SpriteArt> sprite_art(std::string_view sprite);

// Looks the painter has before they repeat.
inline constexpr int kAvatarLooks = 8;
inline constexpr int kFlagLooks = 10;

// The picture in the element's rectangle, tinted by the image's colour.
void paint_sprite_art(ImDrawList& list, const Affine2& a, const Image& img, const SpriteArt& art, const Vec2& min,
                      const Vec2& max, const Look& look, const UiFonts& fonts);

// The front end's hook: draws the picture when the image's sprite names one, false otherwise.
bool paint_named_sprite(ImDrawList& list, const Affine2& a, const Image& img, const Vec2& min, const Vec2& max,
                        const Look& look, const UiFonts& fonts);

}  // namespace content
