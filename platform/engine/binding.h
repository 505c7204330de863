#pragma once
// Operations called by name: button bindings, delayed calls by name, scenario scripts and tools.
// A binding's text form is `Component.operation(args)`, e.g. `UIManager.levels(3)`; an object named
// through a component's published field reads `Component.field` or `Component.field[i]`.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Component;
class Object;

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

// `Component.field`, or `Component.field[i]` for an entry of an array field, e.g.
// `UIManager.pausepanel`, `LevelSelection.unlocked_level[3]`.
struct FieldPath {
  std::string component;
  std::string field;
  std::optional<std::size_t> index;
};

// Empty when the text is not of that form (it may still be an object's own name).
std::optional<FieldPath> parse_field_path(std::string_view text);

// The object that the path's field of `component` names. Null, with the reason in *error, when the
// component publishes no such field, the index is past the field's entries, a list field is named
// without an index, or the entry names no live object.
Object* field_path_object(const Component& component, const FieldPath& path, std::string* error = nullptr);

// Converting a call argument to a parameter type; throws std::invalid_argument with a message.
template <class T>
T arg_as(const Value& v, std::size_t index);

}  // namespace platform
