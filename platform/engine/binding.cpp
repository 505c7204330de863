/*
 * Reads and writes calls such as Component.operation(args), and resolves Component.field[index]
 * paths to objects. parse_binding cuts off the two names, then parse_value takes one argument at a
 * time off the front of the same view, leaving the rest for the next round. The parsers report bad
 * text by an empty result, while arg_as throws when a parsed argument has the wrong type for its
 * use.
 */
#include "platform/engine/binding.h"

#include "platform/engine/component.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace platform {

std::string value_text(const Value& v) {
  struct Visitor {
    std::string operator()(int i) const { return std::to_string(i); }
    // A whole number keeps a decimal point, or it would read back as an integer argument.
    std::string operator()(float f) const {
      // The shortest digits that read back as the same float are written, so 2.5 stays "2.5" but 3
      // comes out as "3" and needs the suffix.
      std::string out = fmt::format("{}", f);
      if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
      return out;
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::string& s) const {
      std::string out = "\"";
      for (char c : s) {
        // These two characters are the ones parse_value treats specially inside quotes.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      return out + "\"";
    }
  };
  return std::visit(Visitor{}, v);
}

// Parentheses are written even without arguments, so a binding parsed from "A.b" comes out as
// "A.b()".
std::string Binding::text() const {
  std::string out = component + "." + operation + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ",";
    out += value_text(args[i]);
  }
  return out + ")";
}

namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char can
// hold.
bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of the identifier that starts at `from` (== from when there is none).
std::size_t ident_end(std::string_view s, std::size_t from) {
  while (from < s.size() && is_ident_char(s[from])) ++from;
  return from;
}

bool set_error(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Takes one argument off the front of s. The kinds are tried in order: quoted text, true or false,
// integer, float. So 3 is an integer, while 3.0 and 3f are floats. After a failure s may already
// be shortened.
std::optional<Value> parse_value(std::string_view& s, std::string* error) {
  auto fail = [&](std::string msg) -> std::optional<Value> {
    if (error) *error = std::move(msg);
    return std::nullopt;
  };
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.empty()) return fail("missing argument");
  if (s.front() == '"') {
    std::string out;
    std::size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
      // The backslash is dropped and the next character kept as it is: an escaped quote does not
      // end the text, and \n gives the letter n.
      if (s[i] == '\\' && i + 1 < s.size()) ++i;
      out += s[i];
    }
    if (i >= s.size()) return fail("unterminated text argument");
    s.remove_prefix(i + 1);
    return Value(out);
  }
  // An unquoted argument runs to the next comma or closing parenthesis. Only its outer spaces go,
  // so "1 2" stays one token and is refused.
  std::size_t n = 0;
  while (n < s.size() && s[n] != ',' && s[n] != ')') ++n;
  std::string_view tok = s.substr(0, n);
  while (!tok.empty() && tok.back() == ' ') tok.remove_suffix(1);
  s.remove_prefix(n);
  if (tok == "true") return Value(true);
  if (tok == "false") return Value(false);
  int i = 0;
  auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), i);
  // from_chars stops at the point in 2.5 without an error, so the end pointer must show that the
  // whole token was used. Digits too large for an int fail here and are tried as a float.
  if (ec == std::errc() && p == tok.data() + tok.size()) return Value(i);
  float f = 0;
  std::string_view ft = tok;
  if (!ft.empty() && ft.back() == 'f') ft.remove_suffix(1);
  auto [pf, ecf] = std::from_chars(ft.data(), ft.data() + ft.size(), f);
  if (ecf == std::errc() && pf == ft.data() + ft.size() && !ft.empty()) return Value(f);
  return fail(fmt::format("argument '{}' is not a number, true/false or a quoted text", tok));
}

}  // namespace

std::optional<Binding> parse_binding(std::string_view text, std::string* error) {
  auto fail = [&](std::string msg) -> std::optional<Binding> {
    if (error) *error = std::move(msg);
    return std::nullopt;
  };
  Binding b;
  std::size_t i = ident_end(text, 0);
  if (i == 0 || i >= text.size() || text[i] != '.') return fail("expected Component.operation(args)");
  b.component = std::string(text.substr(0, i));
  const std::size_t op_start = ++i;
  i = ident_end(text, op_start);
  if (i == op_start) return fail("missing operation name after '.'");
  b.operation = std::string(text.substr(op_start, i - op_start));
  std::string_view rest = text.substr(i);
  // A bare name is a call without arguments.
  if (rest.empty()) return b;
  if (rest.front() != '(') return fail(fmt::format("unexpected '{}' after the operation name", rest));
  rest.remove_prefix(1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == ')') {
    rest.remove_prefix(1);
  } else {
    for (;;) {
      // parse_value has already filled in the error when it fails. Each comma must be followed by
      // an argument, so "(1,)" is refused: the empty token before the parenthesis is no kind of
      // value.
      auto v = parse_value(rest, error);
      if (!v) return std::nullopt;
      b.args.push_back(*v);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      if (rest.empty()) return fail("missing ')'");
      if (rest.front() == ')') {
        rest.remove_prefix(1);
        break;
      }
      if (rest.front() != ',') return fail("expected ',' or ')' between arguments");
      rest.remove_prefix(1);
    }
  }
  // Spaces after the closing parenthesis count as leftover text too.
  if (!rest.empty()) return fail(fmt::format("unexpected '{}' after ')'", rest));
  return b;
}

// Reads Component.field with an optional [index]. A missing index stays unset instead of becoming
// 0, because field_path_object treats the two differently.
std::optional<FieldPath> parse_field_path(std::string_view s) {
  std::size_t i = ident_end(s, 0);
  if (i == 0 || i >= s.size() || s[i] != '.') return std::nullopt;
  FieldPath p;
  p.component = std::string(s.substr(0, i));
  const std::size_t f = ++i;
  i = ident_end(s, f);
  if (i == f) return std::nullopt;
  p.field = std::string(s.substr(f, i - f));
  if (i == s.size()) return p;
  if (s[i] != '[' || s.back() != ']') return std::nullopt;
  // Leaves out both brackets: in "A.b[12]" i is 3 and the size 7, giving 7 - 3 - 2 = 2 digits. The
  // check above ensures both brackets are there, so the length cannot wrap below zero.
  const std::string_view digits = s.substr(i + 1, s.size() - i - 2);
  std::size_t index = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // For an unsigned type from_chars takes digits only, so a minus sign or a space is refused.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  p.index = index;
  return p;
}

Object* field_path_object(const Component& component, const FieldPath& path, std::string* error) {
  const Component::Field* field = nullptr;
  for (const auto& f : component.fields())
    if (f.name == path.field) field = &f;
  if (!field) {
    std::string known;
    for (const auto& f : component.fields()) known += (known.empty() ? "" : ", ") + f.name;
    set_error(error, fmt::format("{} publishes no field {} (published: {})", path.component, path.field,
                                 known.empty() ? "none" : known));
    return nullptr;
  }
  // Fetched once, so the index is checked against the same list it is used on.
  const auto objects = field->objects();
  if (path.index && *path.index >= objects.size()) {
    set_error(error,
              fmt::format("{}.{} has {} entries, none at [{}]", path.component, path.field, objects.size(), *path.index));
    return nullptr;
  }
  // Without an index the field must hold exactly one entry. This also refuses an empty list, which
  // keeps entry 0 below in range.
  if (!path.index && objects.size() != 1) {
    set_error(error, fmt::format("{}.{} is a list of {}: name an entry as {}.{}[i]", path.component, path.field,
                                 objects.size(), path.component, path.field));
    return nullptr;
  }
  Object* o = objects[path.index.value_or(0)];
  // An entry can exist and still be null, which is reported apart from an index out of range.
  if (!o)
    set_error(error, path.index ? fmt::format("{}.{}[{}] names no live object", path.component, path.field, *path.index)
                                : fmt::format("{}.{} names no live object", path.component, path.field));
  return o;
}

template <>
int arg_as<int>(const Value& v, std::size_t index) {
  // A float is not converted, so 2.0 is refused. Messages count arguments from 1, hence index + 1.
  if (auto p = std::get_if<int>(&v)) return *p;
  throw std::invalid_argument(fmt::format("argument {} must be an integer, got {}", index + 1, value_text(v)));
}

template <>
float arg_as<float>(const Value& v, std::size_t index) {
  if (auto p = std::get_if<float>(&v)) return *p;
  // Lets a binding write 3 where a float is wanted. Beyond 16,777,216 some integers are rounded to
  // the nearest float.
  if (auto p = std::get_if<int>(&v)) return static_cast<float>(*p);
  throw std::invalid_argument(fmt::format("argument {} must be a number, got {}", index + 1, value_text(v)));
}

template <>
double arg_as<double>(const Value& v, std::size_t index) {
  // Value holds its fractions as float, so 0.1 arrives with float precision, merely widened.
  return arg_as<float>(v, index);
}

template <>
bool arg_as<bool>(const Value& v, std::size_t index) {
  // Numbers do not stand in for a bool: 1 and 0 are refused.
  if (auto p = std::get_if<bool>(&v)) return *p;
  throw std::invalid_argument(fmt::format("argument {} must be true or false, got {}", index + 1, value_text(v)));
}

template <>
std::string arg_as<std::string>(const Value& v, std::size_t index) {
  if (auto p = std::get_if<std::string>(&v)) return *p;
  throw std::invalid_argument(fmt::format("argument {} must be a quoted text, got {}", index + 1, value_text(v)));
}

}  // namespace platform
