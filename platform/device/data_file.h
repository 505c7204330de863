#pragma once
// Files that come from outside (levels, scenario scripts, recordings, settings) are read whole, so
// each is read within a bound that fits its kind: a wrong path (/dev/zero, a log named by mistake)
// is refused before it fills the memory. JSON is parsed within a nesting bound for the same
// reason: whatever later walks a value recursively (printing it, comparing it) stays shallow.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;

// "1 MiB", "64 KiB", "300 bytes".
std::string byte_size_text(std::size_t bytes);

// The file's whole content when it holds at most max_bytes; else nullopt, with the reason (naming
// the file, and the bound when it is passed) in *error. Reads no more than the bound and a byte.
std::optional<std::string> read_file_within(const std::filesystem::path& file, std::size_t max_bytes,
                                            std::string* error);

// Deeper than any file of ours nests (six at most), shallow enough for any recursion over it.
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON text nested at most max_depth deep; a deeper value is refused as the parser meets
// it. Nullopt with the reason in *error on a syntax error, a number past a double, or the nesting.
std::optional<nlohmann::json> parse_json_within(std::string_view text, std::string* error,
                                                int max_depth = kMaxJsonDepth);

// The value as compact JSON, cut after about max_chars with "...": a message shows a refused
// value's start, never the whole of it.
std::string json_prefix(const nlohmann::json& value, std::size_t max_chars = 60);

}  // namespace platform
