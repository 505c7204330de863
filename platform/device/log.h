#pragma once
// The engine log: information, warning and error lines on spdlog, with every line also kept in a
// capture buffer that tests and the scenario runner read.
#include <fmt/format.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Level { info, warning, error };

struct Entry {
  Level level;
  std::string text;
};

void write(Level level, std::string_view text);

template <class... A>
void info(fmt::format_string<A...> f, A&&... a) { write(Level::info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void warning(fmt::format_string<A...> f, A&&... a) { write(Level::warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) { write(Level::error, fmt::format(f, std::forward<A>(a)...)); }

// Lines written since the last clear (the oldest are dropped past a large cap).
std::vector<Entry> captured();
void clear_captured();
std::size_t count_containing(std::string_view text, std::optional<Level> level = std::nullopt);
inline bool contains(std::string_view text) { return count_containing(text) > 0; }

// Lowest level printed on the console; everything is captured regardless.
void set_console_level(Level level);
void set_console_enabled(bool enabled);

const char* level_name(Level level);

}  // namespace platform::log
