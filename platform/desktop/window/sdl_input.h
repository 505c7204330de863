#pragma once
// SDL events into the engine: the left mouse button is the touch pointer, typed text goes to the
// focused input field, and Escape is the phone's back key.
//
// As on a phone, a press on a button reaches both the UI's pointer router and the game's own
// pointer reading; the game decides for itself whether to act on it.
#include "platform/math/math.h"

#include <SDL.h>

#include <array>
#include <string_view>

namespace platform {
class Engine;
}

namespace platform::desktop {

// What the back key presses, first match wins: the pause button while playing, then the button
// that closes the pause panel. A button counts only when a tap on its centre would reach it (not
// hidden under a panel), so with the pause panel up the resume button is the one pressed.
inline constexpr std::array<std::string_view, 2> kBackBindings = {"UIManager.pasuebtn", "UIManager.resumebtn"};

// A window point (SDL: origin top-left, y down, window units) as a screen point (drawable pixels
// from the bottom-left, y up). A drawable size of 0 means the window's.
Vec2 window_to_screen(float x, float y, int window_width, int window_height, int drawable_width = 0,
                      int drawable_height = 0);

// The back key: presses the first reachable button of kBackBindings; false when none is.
bool press_back(Engine& engine);

// Routes one event; true when it was the engine's business. window_width 0 takes no horizontal
// scaling (window and drawable the same width). While a full-screen ad covers the app, the pointer
// and the keys reach only the ad: a press on its close control closes it, nothing reaches the game.
// A press on a shown banner is the banner's and does not reach the game either.
bool feed_event(Engine& engine, const SDL_Event& event, int window_height, int window_width = 0,
                int drawable_width = 0, int drawable_height = 0);

// The window as the app's place on the phone: losing the focus or being minimised sends the app to
// the background, gaining the focus or being restored brings it back to the foreground (the ad
// network hears it). True when the event was one of those.
bool follow_app_state(Engine& engine, const SDL_Event& event);

// A press held when a full-screen ad came up is let go, as the finger's touch ends for the app the
// ad covers. True when one was.
bool release_pointer_under_ad(Engine& engine);

}  // namespace platform::desktop
