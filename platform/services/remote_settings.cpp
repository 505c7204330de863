#include "platform/services/remote_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

RemoteSettings& RemoteSettings::of(Engine& engine) {
  if (auto* s = engine.system<RemoteSettings>()) return *s;
  return engine.add_system<RemoteSettings>();
}

std::string RemoteSettings::get_string(const std::string& key) const {
  if (auto it = activated_.find(key); it != activated_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

bool RemoteSettings::has(const std::string& key) const { return activated_.count(key) || defaults_.count(key); }

std::optional<bool> RemoteSettings::parse_bool(const std::string& text) {
  std::string t = text;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return std::nullopt;
}

bool RemoteSettings::get_bool(const std::string& key) const { return parse_bool(get_string(key)).value_or(false); }

std::optional<double> RemoteSettings::parse_number(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return std::nullopt;
  double v = 0;
  const char* first = text.data() + b;
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, text.data() + e, v);
  if (ec != std::errc() || p != text.data() + e) return std::nullopt;
  return v;
}

std::optional<double> RemoteSettings::get_number(const std::string& key) const {
  return parse_number(get_string(key));
}

}  // namespace platform
