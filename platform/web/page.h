#pragma once
// The page around the game (platform/web/page.js): its size, new tabs, sharing, the saved
// state's copy in IndexedDB, whether to record the play, and the marks the browser test reads.
#include <string>

namespace platform::web {

// The page's size in CSS pixels.
void page_size(int& width, int& height);
// Opens an http or https address in a new tab, never in the game's own.
void open_in_new_tab(const std::string& url);
enum class ShareOutcome { sheet, clipboard, none };
// The share sheet where the browser has one (Web Share: the title, the text and the link, which
// may be empty), else the clipboard (that text).
ShareOutcome share_text(const std::string& subject, const std::string& text, const std::string& link,
                        const std::string& clipboard);
// Whether the page's address asks for the play to be recorded (`?record`).
bool recording_asked();
// Copies the saved-state folder out to IndexedDB (at most one copy under way; a request meanwhile
// makes one more afterwards).
void sync_saved_state();
// Tells the page the first frame was drawn, so it can drop its loading text and time the start.
void first_frame_drawn();

}  // namespace platform::web
