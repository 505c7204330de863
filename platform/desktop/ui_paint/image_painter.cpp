#include "platform/desktop/ui_paint/image_painter.h"

#include "platform/ui/image.h"

namespace platform::desktop::ui_paint {

void paint_image(ImDrawList& list, const Affine2& a, const Image& img, const Shape& shape, const Vec2& min,
                 const Vec2& max, const Look& look) {
  const Color c = look.apply(img.color);
  if (c.a <= 0) return;
  switch (img.fill_method) {
    case FillMethod::none:
      fill(list, a, shape.outline, c);
      return;
    case FillMethod::horizontal:
    case FillMethod::vertical: {
      if (img.fill_amount() <= 0) return;
      const auto [lo, hi] = linear_fill_rect(img, min, max);
      fill(list, a, clip_to_box(shape.outline, lo, hi), c);
      return;
    }
    case FillMethod::radial360:
      {
        const Polygon pie = radial_fill_polygon(img, min, max, shape.elliptic);
        // cut to the rounded corners; the centre stays first, inside every edge
        fill(list, a, shape.elliptic ? pie : clip_convex(pie, shape.outline), c);
      }
      return;
  }
}

}  // namespace platform::desktop::ui_paint
