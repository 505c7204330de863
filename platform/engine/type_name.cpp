/*
 * Demangles a type name through the C++ ABI library and keeps what follows the last "::" outside
 * angle brackets; if demangling fails, the mangled text itself is cut.
 */
#include "platform/engine/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string short_type_name(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // strip namespaces but keep template arguments whole
  int depth = 0;
  // "a::Box<b::Item>" becomes "Box<b::Item>", as the inner "::" is at depth 1.
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    else if (name[i] == '>') --depth;
    else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

}  // namespace platform
