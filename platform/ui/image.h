#pragma once
// A sprite drawn in its rectangle, optionally only partly: filled horizontally, vertically, or
// radially around its centre over 360 degrees.
#include "platform/ui/graphic.h"

#include <string>

namespace platform {

enum class FillMethod { none, horizontal, vertical, radial360 };
// Where the fill starts: radial fills from any side's middle; horizontal fills from the left
// unless `right`, vertical from the bottom unless `top`.
enum class FillOrigin { bottom, right, top, left };

class Image : public Graphic {
 public:
  std::string sprite;  // asset name; empty: a plain rectangle in `color`
  FillMethod fill_method = FillMethod::none;
  FillOrigin fill_origin = FillOrigin::top;
  bool fill_clockwise = true;  // radial fills, as seen on screen
  bool preserve_aspect = false;

  float fill_amount() const { return fill_amount_; }
  // Clamped to 0..1 (a number that is not one reads as 0).
  void set_fill_amount(float amount);

  // Whether a point of the rectangle, (0, 0) bottom-left to (1, 1) top-right, is drawn.
  bool fill_covers(const Vec2& uv) const;

 private:
  float fill_amount_ = 1;
};

}  // namespace platform
