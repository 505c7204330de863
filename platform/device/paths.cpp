/*
 * Picks the data folder from the environment without creating it; a relative XDG_DATA_HOME is
 * passed over, and without HOME the current directory serves.
 */
#include "platform/device/paths.h"

#include <cstdlib>

namespace platform {

std::filesystem::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "minigolf";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "minigolf";
  return std::filesystem::current_path() / ".minigolf-data";
}

}  // namespace platform
