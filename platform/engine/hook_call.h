#pragma once
// Runs a component's hook, or a call made on its behalf, and logs what it throws at error level as
// "Type.hook: message": one content mistake never takes the frame down.
#include <exception>
#include <string_view>
#include <utility>

namespace platform {

class Component;

namespace detail {
void log_hook_error(const Component& c, std::string_view hook, const char* what);
}

// False when the call threw.
template <class F>
bool call_logged(const Component& c, std::string_view hook, F&& fn) {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    detail::log_hook_error(c, hook, e.what());
  } catch (...) {
    detail::log_hook_error(c, hook, "unknown exception");
  }
  return false;
}

}  // namespace platform
