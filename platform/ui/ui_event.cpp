/*
 * Turns one use of a control into calls on live components and listeners. Binding texts are parsed
 * when added, so a malformed one throws there, while the component they name is looked up afresh
 * at each invoke. One failing call does not keep the later ones from running.
 */
#include "platform/ui/ui_event.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/hook_call.h"

#include <stdexcept>

namespace platform {

void UiEvent::add_binding(std::string_view text) {
  std::string why;
  auto b = parse_binding(text, &why);
  if (!b) throw std::invalid_argument(fmt::format("binding '{}': {}", text, why));
  bindings_.push_back(std::move(*b));
}

bool UiEvent::has_binding(const Binding& binding) const {
  const std::string text = binding.text();
  for (const Binding& b : bindings_)
    if (b.text() == text) return true;
  return false;
}

void UiEvent::invoke(Engine& engine, std::string_view source) const {
  // copies: a call may change this event or destroy its owner
  const std::vector<Binding> bindings = bindings_;
  const auto listeners = listeners_;
  for (const Binding& b : bindings) {
    const auto found = engine.find_components(b.component);
    Component* target = nullptr;
    for (Component* c : found)
      if (c->is_active_and_enabled()) {
        target = c;
        break;
      }
    // With none active and enabled, the first one found still gets the call, so a hidden component
    // can be reached.
    if (!target && !found.empty()) target = found.front();
    if (!target) {
      log::error("{}: no live {} for {}", source, b.component, b.text());
      continue;
    }
    // Drops the type name and its dot: "UIManager.pasuebtn()" leaves "pasuebtn()".
    const std::string hook = b.text().substr(b.component.size() + 1);
    call_logged(*target, hook, [&] { target->call(b.operation, b.args); });
  }
  for (const auto& fn : listeners) {
    try {
      fn();
    } catch (const std::exception& e) {
      log::error("{}: listener failed: {}", source, e.what());
    }
  }
}

}  // namespace platform
