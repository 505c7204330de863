#include "platform/audio/clip_library.h"

#include "platform/device/log.h"

namespace platform {

ClipLibrary& ClipLibrary::shared() {
  static ClipLibrary library;
  return library;
}

void ClipLibrary::add(std::string_view name, ClipMaker make) {
  std::lock_guard lock(mutex_);
  std::string key(name);
  if (!makers_.contains(key)) order_.push_back(key);
  cache_.erase(key);
  makers_[key] = std::move(make);
}

ClipPtr ClipLibrary::get(std::string_view name) {
  std::lock_guard lock(mutex_);
  const std::string key(name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const auto maker = makers_.find(key);
  ClipPtr clip = maker == makers_.end() ? nullptr : maker->second();
  if (!clip) {
    log::error("No audio clip named \"{}\"", name);
    return nullptr;
  }
  cache_.emplace(key, clip);
  return clip;
}

std::vector<std::string> ClipLibrary::names() const {
  std::lock_guard lock(mutex_);
  return order_;
}

bool ClipLibrary::has(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return makers_.contains(std::string(name));
}

}  // namespace platform
