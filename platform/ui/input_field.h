#pragma once
// A one-line text entry. Typing appends characters one by one (each calls on_value_changed);
// finishing the edit calls on_end_edit. A limit counts characters, not bytes (text is UTF-8).
#include "platform/engine/handle.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

#include <string>
#include <string_view>

namespace platform {

class Text;

class InputField : public Selectable {
 public:
  std::size_t character_limit = 0;  // 0: none
  std::string placeholder;
  // When set, shows the field's text.
  Ref<Text> text_component;
  UiEvent on_value_changed;
  UiEvent on_end_edit;

  const std::string& text() const { return text_; }
  // As code sets it: cut to the limit; on_value_changed when it changes.
  void set_text(std::string text);

  // As the player would: focuses the field, appends each character that fits and, with finish,
  // ends the edit. Does nothing unless usable(); true when it typed.
  bool type(std::string_view text, bool finish = true);
  // Removes the last character (backspace).
  void erase_last();

  bool focused() const { return focused_; }
  void activate();
  // Ends the edit of a focused field.
  void deactivate();

  void on_disable() override { focused_ = false; }

 private:
  void changed();
  std::string text_;
  bool focused_ = false;
};

}  // namespace platform
