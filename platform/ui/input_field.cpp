/*
 * Edits UTF-8 text in whole characters and reports each edit. Setting, typing and erasing all
 * store the new text first and then go through changed(), which updates the linked Text before
 * raising the event. Focus is separate state: typing turns it on, and ending the edit turns it
 * off.
 */
#include "platform/ui/input_field.h"

#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace platform {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t count_chars(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!continuation(c)) ++n;
  return n;
}

// The byte length of each character in turn.
template <class F>
void each_char(std::string_view s, F&& f) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i + 1;
    while (j < s.size() && continuation(static_cast<unsigned char>(s[j]))) ++j;
    f(s.substr(i, j - i));
    i = j;
  }
}
}  // namespace

void InputField::changed() {
  if (Text* t = text_component.get()) t->text = text_;
  on_value_changed.invoke(engine(), object().name());
}

void InputField::set_text(std::string text) {
  if (character_limit > 0 && count_chars(text) > character_limit) {
    std::string cut;
    std::size_t n = 0;
    each_char(text, [&](std::string_view ch) {
      if (n++ < character_limit) cut += ch;
    });
    text = std::move(cut);
  }
  // Equal text, compared after the cut, returns before the linked Text is refreshed.
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

bool InputField::type(std::string_view text, bool finish) {
  if (!usable()) return false;
  activate();
  each_char(text, [&](std::string_view ch) {
    // Counted again for each character, so text altered by an on_value_changed handler in between
    // is respected.
    if (character_limit > 0 && count_chars(text_) >= character_limit) return;
    text_ += ch;
    changed();
  });
  if (finish) deactivate();
  return true;
}

void InputField::erase_last() {
  if (text_.empty()) return;
  // Steps back over continuation bytes to the lead byte: for a final C3 A9 it moves from A9 to C3
  // and erases both.
  std::size_t i = text_.size() - 1;
  while (i > 0 && continuation(static_cast<unsigned char>(text_[i]))) --i;
  text_.erase(i);
  changed();
}

void InputField::activate() { focused_ = true; }

void InputField::deactivate() {
  if (!focused_) return;
  focused_ = false;
  on_end_edit.invoke(engine(), object().name());
}

}  // namespace platform
