#include "platform/web/page.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

extern "C" {
// platform/web/page.js
void minigolf_page_size(int* width, int* height);
void minigolf_open_in_new_tab(const char* url);
int minigolf_share(const char* subject, const char* text, const char* url, const char* clipboard);
int minigolf_recording_asked();
void minigolf_sync_saved_state();
void minigolf_first_frame_drawn();

// The phone's back gesture (platform/web/shell.html): the back key, as an Android phone sends it.
EMSCRIPTEN_KEEPALIVE void minigolf_back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.keysym.sym = SDLK_AC_BACK;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}
}

namespace platform::web {

void page_size(int& width, int& height) { minigolf_page_size(&width, &height); }

void open_in_new_tab(const std::string& url) { minigolf_open_in_new_tab(url.c_str()); }

ShareOutcome share_text(const std::string& subject, const std::string& text, const std::string& link,
                        const std::string& clipboard) {
  switch (minigolf_share(subject.c_str(), text.c_str(), link.c_str(), clipboard.c_str())) {
    case 1: return ShareOutcome::sheet;
    case 2: return ShareOutcome::clipboard;
    default: return ShareOutcome::none;
  }
}

bool recording_asked() { return minigolf_recording_asked() != 0; }

void sync_saved_state() { minigolf_sync_saved_state(); }

void first_frame_drawn() { minigolf_first_frame_drawn(); }

}  // namespace platform::web
