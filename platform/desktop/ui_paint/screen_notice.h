#pragma once
// A short message the desktop front end shows over everything for a moment (e.g. after a link was
// copied), fading out at the end. It keeps time on the clock it is given, so scripted runs see it
// for the same frames every time.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/math/math.h"

#include <imgui.h>

#include <string>

namespace platform::desktop {

class ScreenNotice {
 public:
  static constexpr double kShownSeconds = 2.5;
  static constexpr double kFadeSeconds = 0.3;  // the last part of kShownSeconds

  // Shows `text` from `now` on for `seconds`, replacing any message still showing.
  void show(std::string text, double now, double seconds = kShownSeconds);
  // 1 while fully shown, falling to 0 over the fade; 0 before anything was shown and once over.
  float opacity(double now) const;
  bool showing(double now) const { return opacity(now) > 0; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  double shown_at_ = 0;
  double seconds_ = kShownSeconds;
  bool shown_ = false;
};

// The message in a dark rounded box, centred low on the display (pixels, y down); the text is
// sized from the display's shorter side and shrunk to fit its width.
void paint_notice(ImDrawList& list, const UiFonts& fonts, const Vec2& display_size, const std::string& text,
                  float opacity);

}  // namespace platform::desktop
