#include "app/arguments.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {

CLI::Validator not_empty(const std::string& what) {
  return CLI::Validator(
      [what](std::string& text) { return text.empty() ? fmt::format("expected {}, found an empty text", what) : ""; },
      "NOT EMPTY");
}

CLI::Validator number_from(double min, double max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(v) && v >= min && v <= max)
          return "";
        return fmt::format("expected a number from {} to {}, found \"{}\"", min, max, text);
      },
      fmt::format("NUMBER {} TO {}", min, max));
}

CLI::Validator whole_number_from(unsigned long long min, unsigned long long max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        unsigned long long v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && v >= min && v <= max) return "";
        return fmt::format("expected a whole number from {} to {}, found \"{}\"", min, max, text);
      },
      fmt::format("WHOLE NUMBER {} TO {}", min, max));
}

CLI::Validator one_of(std::vector<std::string> names, const std::string& what) {
  std::string listed;
  for (const auto& n : names) listed += (listed.empty() ? "" : ", ") + n;
  return CLI::Validator(
      [names, what, listed](std::string& text) -> std::string {
        for (const auto& n : names)
          if (text == n) return "";
        return fmt::format("no {} \"{}\" (known: {})", what, text, listed);
      },
      "{" + listed + "}");
}

}  // namespace app
