#pragma once
// The simulated remote-settings service. Values set on the service become readable once fetched and
// activated; tests and scenarios can also set an activated value directly. Each engine has its own.
#include "platform/engine/engine.h"

#include <map>
#include <optional>
#include <string>

namespace platform {

class RemoteSettings : public System {
 public:
  // The engine's service, added on first use with nothing set.
  static RemoteSettings& of(Engine& engine);

  // On the service side (what a fetch would bring).
  void set_remote(const std::string& key, std::string value) { remote_[key] = std::move(value); }
  void clear_remote(const std::string& key) { remote_.erase(key); }
  // In the app: the fetched values replace the activated ones.
  void set_defaults(std::map<std::string, std::string> defaults) { defaults_ = std::move(defaults); }
  void fetch_and_activate() { activated_ = remote_; }
  void set_activated(const std::string& key, std::string value) { activated_[key] = std::move(value); }

  // Absent keys read as the in-app default, else as empty.
  std::string get_string(const std::string& key) const;
  bool has(const std::string& key) const;
  // 1, true, t, yes, y, on (any case) read true; anything else false.
  bool get_bool(const std::string& key) const;
  // The value as a decimal number with "." as decimal mark; absent when unset or not a number.
  std::optional<double> get_number(const std::string& key) const;

  static std::optional<bool> parse_bool(const std::string& text);
  static std::optional<double> parse_number(const std::string& text);

 private:
  std::map<std::string, std::string> remote_;
  std::map<std::string, std::string> activated_;
  std::map<std::string, std::string> defaults_;
};

}  // namespace platform
