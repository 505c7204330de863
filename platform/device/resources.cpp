/*
 * Keeps a map from path to loader behind a mutex; installing swaps an entry, and loading runs a
 * copy of it.
 */
#include "platform/device/resources.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

struct Table {
  std::mutex mutex;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, ResourceLoader, std::less<>> loaders;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

ResourceLoader install_resource(const std::string& path, ResourceLoader loader) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // Stays empty when the path had no loader, so installing it again later restores the earlier
  // state either way.
  ResourceLoader previous;
  if (auto it = t.loaders.find(path); it != t.loaders.end()) {
    previous = std::move(it->second);
    t.loaders.erase(it);
  }
  if (loader) t.loaders.emplace(path, std::move(loader));
  return previous;
}

bool has_resource(std::string_view path) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.loaders.find(path) != t.loaders.end();
}

std::any load_resource(std::string_view path, std::string* error) {
  // The mutex is not recursive, so a loader that loads another resource would lock it twice if it
  // ran inside the block below.
  ResourceLoader loader;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.loaders.find(path);
    if (it == t.loaders.end()) {
      if (error) *error = fmt::format("no resource \"{}\"", path);
      return {};
    }
    loader = it->second;  // a copy: the loader runs outside the lock
  }
  std::string why;
  std::any out = loader(&why);
  if (!out.has_value() && error) *error = why.empty() ? fmt::format("resource \"{}\" could not be loaded", path) : why;
  return out;
}

}  // namespace platform
