#pragma once
// Operations called by name: button bindings, delayed calls by name, scenario scripts and tools.
// A binding's text form is `Component.operation(args)`, e.g. `UIManager.levels(3)`.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using Value = std::variant<int, float, bool, std::string>;
using Args = std::vector<Value>;

std::string value_text(const Value& v);

struct Binding {
  std::string component;
  std::string operation;
  Args args;
  std::string text() const;  // the text form, e.g. UIManager.levels(3)
};

// Parses `Component.operation(args)` with integer, decimal, true/false and "quoted" arguments;
// the parentheses may be left out when there are no arguments. Empty on a malformed text, with the
// reason in *error.
std::optional<Binding> parse_binding(std::string_view text, std::string* error = nullptr);

// Converting a call argument to a parameter type; throws std::invalid_argument with a message.
template <class T>
T arg_as(const Value& v, std::size_t index);

}  // namespace platform
