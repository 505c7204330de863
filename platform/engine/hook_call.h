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

// False when the call threw. The frame loop calls this for every component of every frame: it is
// kept inline (GCC would rather not), and the hook's name is only read when logging.
template <class H, class F>
[[gnu::always_inline]] inline bool call_logged(const Component& c, const H& hook, F&& fn) {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    detail::log_hook_error(c, std::string_view(hook), e.what());
  } catch (...) {
    detail::log_hook_error(c, std::string_view(hook), "unknown exception");
  }
  return false;
}

}  // namespace platform
