#pragma once
// A line or block of text in its rectangle.
#include "platform/ui/graphic.h"

#include <optional>
#include <string>

namespace platform {

enum class TextAnchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};
enum class TextOverflow { wrap, overflow };     // horizontal: wrap at the rectangle's width, or run on
enum class TextVerticalOverflow { truncate, overflow };

struct TextOutline {
  Color color = {0, 0, 0, 0.5f};
  Vec2 distance{1, -1};  // pixels the outline is offset by
};

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }
  explicit Text(std::string s, int size = 14) : Text() {
    text = std::move(s);
    font_size = size;
  }

  std::string text;
  std::string font;  // asset name; empty: the backend's own font
  int font_size = 14;
  TextAnchor alignment = TextAnchor::upper_left;
  TextOverflow horizontal_overflow = TextOverflow::wrap;
  TextVerticalOverflow vertical_overflow = TextVerticalOverflow::truncate;
  float line_spacing = 1;
  bool bold = false;
  std::optional<TextOutline> outline;
};

}  // namespace platform
