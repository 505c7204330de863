#pragma once
// The game's loadable resources by path (e.g. "Ad ids"): the content installs a loader per path,
// and every load calls it afresh. One table per process, like the data files behind it.
#include <any>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Returns the resource, or an empty any with the reason in *error.
using ResourceLoader = std::function<std::any(std::string* error)>;

// Installs the loader for the path (an empty one removes it) and returns the one it replaces.
ResourceLoader install_resource(const std::string& path, ResourceLoader loader);
bool has_resource(std::string_view path);
// Empty, with the reason in *error, when no loader has the path or the loader failed.
std::any load_resource(std::string_view path, std::string* error = nullptr);

}  // namespace platform
