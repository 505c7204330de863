#include "platform/desktop/ui_paint/painter.h"

#include "platform/desktop/ui_paint/image_painter.h"
#include "platform/desktop/ui_paint/input_field_painter.h"
#include "platform/desktop/ui_paint/paint_common.h"
#include "platform/desktop/ui_paint/raw_image_painter.h"
#include "platform/desktop/ui_paint/scrollbar_painter.h"
#include "platform/desktop/ui_paint/shine_painter.h"
#include "platform/desktop/ui_paint/slider_painter.h"
#include "platform/desktop/ui_paint/text_painter.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <iterator>

namespace platform::desktop {

using namespace ui_paint;

TextLayout UiPainter::layout(const TextStyle& style, std::string_view content, const Vec2& top_left,
                             const Vec2& size_px, float pixels_per_unit) const {
  return layout_text(fonts_, style, content, top_left, size_px, pixels_per_unit);
}

bool UiPainter::covers_display(const Engine& engine, const Vec2& display) const {
  const Vec2 corners[] = {{0.5f, 0.5f}, {display.x - 0.5f, 0.5f}, {0.5f, display.y - 0.5f}, {display.x - 0.5f, display.y - 0.5f}};
  for (const UiElement& e : ui_draw_order(engine)) {
    const Image* image = live<Image>(*e.object);
    if (!image || image->fill_method != FillMethod::none || image->color.a < 0.999f) continue;
    if (!e.frame.canvas || e.frame.canvas->mode == CanvasMode::world) continue;
    const auto a = element_affine(engine, e, display);
    if (!a || look_of(*e.object, {}).alpha < 0.999f) continue;
    const Shape shape = shape_of(image, *a, e.frame.min, e.frame.max, display);
    Polygon px;
    for (const Vec2& p : shape.outline) px.push_back((*a)(p));
    if (std::all_of(std::begin(corners), std::end(corners), [&](const Vec2& c) { return convex_contains(px, c); }))
      return true;
  }
  return false;
}

void UiPainter::paint(const Engine& engine, ImDrawList& list, const Vec2& display, double real_time) const {
  const Pointer pointer = pointer_state(engine);

  for (const UiElement& e : ui_draw_order(engine)) {
    const auto affine = element_affine(engine, e, display);
    if (!affine) continue;
    const Affine2& a = *affine;
    const Object& o = *e.object;
    const Vec2 min = e.frame.min;
    const Vec2 max = e.frame.max;
    const Look look = look_of(o, pointer);
    const Image* image = live<Image>(o);
    const Shape shape = shape_of(image, a, min, max, display);

    // back to front: the shine passes over the element's face but under its label
    if (image) {
      if (!sprite_art || !sprite_art(list, a, *image, min, max, look, fonts_))
        paint_image(list, a, *image, shape, min, max, look);
    }
    if (const RawImage* raw = live<RawImage>(o))
      paint_raw_image(list, a, *raw, shape, min, max, look, display, fonts_, texture_for);
    if (const Slider* s = live<Slider>(o)) paint_slider(list, a, *s, min, max, look);
    if (const Scrollbar* s = live<Scrollbar>(o)) paint_scrollbar(list, a, *s, min, max, look, display);
    if (const InputField* field = live<InputField>(o))
      paint_input_field(list, engine, a, *field, min, max, look, display, real_time, fonts_);
    if (const ShineEffect* shine = o.get_component<ShineEffect>(); shine && shine->is_on())
      paint_shine(list, a, *shine, shape, min, max, real_time);
    if (const Text* text = live<Text>(o)) paint_text(list, a, *text, min, max, look, fonts_);
  }
}

}  // namespace platform::desktop
