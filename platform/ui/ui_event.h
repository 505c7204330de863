#pragma once
// What a control does when used: an ordered list of bindings (`Component.operation(args)`, called
// on the live component of that type) followed by listeners added in code.
#include "platform/engine/binding.h"

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

class UiEvent {
 public:
  // Throws std::invalid_argument naming the text and what is wrong with it.
  void add_binding(std::string_view text);
  void add_binding(Binding binding) { bindings_.push_back(std::move(binding)); }
  void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void clear() {
    bindings_.clear();
    listeners_.clear();
  }
  const std::vector<Binding>& bindings() const { return bindings_; }
  std::size_t listener_count() const { return listeners_.size(); }
  // Compares text forms, so "UIManager.pasuebtn" matches "UIManager.pasuebtn()".
  bool has_binding(const Binding& binding) const;

  // Calls every binding, then every listener. A binding's target is the live component of its
  // type, preferring one that is active and enabled; a missing target, an unknown operation, bad
  // arguments or an exception from the call is logged as an error naming `source`, and the rest
  // still run.
  void invoke(Engine& engine, std::string_view source) const;

 private:
  std::vector<Binding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
