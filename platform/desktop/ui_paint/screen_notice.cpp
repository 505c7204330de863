#include "platform/desktop/ui_paint/screen_notice.h"

#include <algorithm>
#include <cfloat>

namespace platform::desktop {

void ScreenNotice::show(std::string text, double now, double seconds) {
  text_ = std::move(text);
  shown_at_ = now;
  seconds_ = std::max(seconds, kFadeSeconds);
  shown_ = true;
}

float ScreenNotice::opacity(double now) const {
  if (!shown_ || text_.empty()) return 0;
  // A clock that went back (another session on the same front end) starts the message again.
  const double age = std::max(0.0, now - shown_at_);
  const double left = seconds_ - age;
  if (left <= 0) return 0;
  return static_cast<float>(std::min(1.0, left / kFadeSeconds));
}

void paint_notice(ImDrawList& list, const UiFonts& fonts, const Vec2& display_size, const std::string& text,
                  float opacity) {
  if (opacity <= 0 || text.empty() || fonts.regular.empty()) return;
  float pixels = std::clamp(std::min(display_size.x, display_size.y) * 0.036f, 15.0f, 72.0f);
  const ImFont* font = fonts.pick(pixels, false);
  ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0, text.c_str());
  const float widest = display_size.x * 0.9f - pixels * 2;
  if (size.x > widest && size.x > 0) {
    pixels *= widest / size.x;
    size = font->CalcTextSizeA(pixels, FLT_MAX, 0, text.c_str());
  }
  const float pad_x = pixels, pad_y = pixels * 0.55f;
  const ImVec2 centre(display_size.x * 0.5f, display_size.y * 0.78f);
  const ImVec2 half(size.x * 0.5f + pad_x, size.y * 0.5f + pad_y);
  const auto alpha = [opacity](float a) { return static_cast<int>(255 * a * opacity + 0.5f); };
  list.AddRectFilled(ImVec2(centre.x - half.x, centre.y - half.y), ImVec2(centre.x + half.x, centre.y + half.y),
                     IM_COL32(24, 24, 28, alpha(0.85f)), half.y);
  list.AddText(font, pixels, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f),
               IM_COL32(255, 255, 255, alpha(1)), text.c_str());
}

}  // namespace platform::desktop
