#pragma once
// Indexes read from the saved state name entries of the scene's lists; a value outside a list (a
// list shortened by an update, a damaged store) must not crash the screen.
#include "platform/device/log.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace game {

// Warns once for each distinct bad value, so a check made every frame does not flood the log.
class SavedIndex {
 public:
  explicit SavedIndex(std::string_view what) : what_(what) {}

  // The index when it names one of `count` entries; otherwise empty, with a warning.
  std::optional<std::size_t> check(int index, std::size_t count) {
    if (index >= 0 && static_cast<std::size_t>(index) < count) return static_cast<std::size_t>(index);
    if (!warned_ || *warned_ != index) {
      platform::log::warning("saved {} index {} is outside its {} entries", what_, index, count);
      warned_ = index;
    }
    return std::nullopt;
  }

 private:
  std::string_view what_;
  std::optional<int> warned_;
};

}  // namespace game
