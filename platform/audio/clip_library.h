#pragma once
// Clips by name. The game registers a maker for each of its sounds; a clip is made on its first
// request and shared afterwards. The mixer's worker asks for clips too, hence the lock.
#include "platform/audio/audio_clip.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

using ClipMaker = std::function<ClipPtr()>;

class ClipLibrary {
 public:
  static ClipLibrary& shared();

  // A later maker for the same name replaces the earlier one (and its cached clip).
  void add(std::string_view name, ClipMaker make);
  // Null, with an error logged, for a name nobody registered.
  ClipPtr get(std::string_view name);
  // In the order they were registered.
  std::vector<std::string> names() const;
  bool has(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> order_;
  std::unordered_map<std::string, ClipMaker> makers_;
  std::unordered_map<std::string, ClipPtr> cache_;
};

}  // namespace platform
