#include "platform/services/settings_fields.h"

#include "platform/device/data_file.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace platform::settings {

std::string shown(const nlohmann::json& value) {
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return json_prefix(value, 37);
}

void refuse(const std::string& expected, const nlohmann::json& found) {
  throw Error(fmt::format("expected {}, found {}", expected, shown(found)));
}

double number(const nlohmann::json& value) {
  if (!value.is_number()) refuse("a number", value);
  return value.get<double>();
}

double number_in(const nlohmann::json& value, double min, double max) {
  const double v = number(value);
  // Both bounds are allowed. The negated form also refuses NaN, for which every comparison is
  // false.
  if (!(v >= min && v <= max)) refuse(fmt::format("a number from {} to {}", min, max), value);
  return v;
}

std::int64_t integer_in(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
  const std::string expected = fmt::format("a whole number from {} to {}", min, max);
  if (!value.is_number_integer()) refuse(expected, value);
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)
                                 : value.get<std::int64_t>() < min || value.get<std::int64_t>() > max)
    refuse(expected, value);
  return value.get<std::int64_t>();
}

double non_negative(const nlohmann::json& value) {
  const double v = number(value);
  if (!(v >= 0) || !std::isfinite(v)) refuse("a number of 0 or more", value);
  return v;
}

std::int64_t integer(const nlohmann::json& value) {
  // Goes by how the number is stored: 3 passes, 3.0 is a floating-point value and is refused.
  if (!value.is_number_integer()) refuse("a whole number", value);
  // Without this check an unsigned value above the signed maximum would turn negative in the
  // conversion.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(
                                                                     std::numeric_limits<std::int64_t>::max()))
    refuse("a whole number", value);
  return value.get<std::int64_t>();
}

std::uint64_t seed(const nlohmann::json& value) {
  if (!value.is_number_integer() || (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0))
    refuse("a whole number of 0 or more", value);
  return value.get<std::uint64_t>();
}

bool boolean(const nlohmann::json& value) {
  if (!value.is_boolean()) refuse("true or false", value);
  return value.get<bool>();
}

std::string text(const nlohmann::json& value) {
  if (!value.is_string()) refuse("a text", value);
  return value.get<std::string>();
}

const nlohmann::json& object(const nlohmann::json& value) {
  if (!value.is_object()) refuse("an object", value);
  return value;
}

void fields(const nlohmann::json& value,
            const std::function<void(const std::string& name, const nlohmann::json& field)>& read) {
  for (const auto& [name, field] : object(value).items()) {
    try {
      read(name, field);
    } catch (const Error& e) {
      // Nested walks stack their names: a refusal inside "b" inside "a" reads "a": "b": reason.
      // Other exception types pass through without a name.
      throw Error(fmt::format("\"{}\": {}", name, e.what()));
    }
  }
}

void unknown_field() { throw Error("unknown field"); }

}  // namespace platform::settings
