#include "platform/device/data_file.h"

#include <fmt/format.h>

#include <fstream>

namespace platform {

std::string byte_size_text(std::size_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return fmt::format("{} MiB", bytes / kMiB);
  if (bytes >= kKiB && bytes % kKiB == 0) return fmt::format("{} KiB", bytes / kKiB);
  return fmt::format("{} bytes", bytes);
}

std::optional<std::string> read_file_within(const std::filesystem::path& file, std::size_t max_bytes,
                                            std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("{}: {}", file.string(), why);
    return std::nullopt;
  };
  auto too_large = [&] {
    return fmt::format("larger than {}, the most this kind of file may hold", byte_size_text(max_bytes));
  };
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return fail("is a folder, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::string text;
  // A plain file's size says it at once; devices and pipes report none, so the reading counts too.
  if (const auto size = std::filesystem::file_size(file, ec); !ec) {
    if (size > max_bytes) return fail(too_large());
    text.reserve(static_cast<std::size_t>(size));
  }
  char chunk[64 * 1024];
  while (in) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_bytes) return fail(too_large());
  }
  if (in.bad()) return fail("cannot be read");
  return text;
}

namespace {

struct TooDeep {};

constexpr std::size_t kMaxMessage = 200;

}  // namespace

std::optional<nlohmann::json> parse_json_within(std::string_view text, std::string* error, int max_depth) {
  using nlohmann::json;
  // The callback hears of each container as it opens, with the number of containers around it.
  const json::parser_callback_t depth_check = [max_depth](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= max_depth)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text, depth_check);
  } catch (const TooDeep&) {
    if (error) *error = fmt::format("nested more than {} deep", max_depth);
  } catch (const json::exception& e) {  // syntax, and numbers past a double (out_of_range)
    // The library's message quotes the token it stopped in, which may be a whole long text.
    if (error) *error = e.what();
    if (error && error->size() > kMaxMessage) *error = error->substr(0, kMaxMessage) + "...";
  }
  return std::nullopt;
}

namespace {

// Appends the value's JSON to out, stopping once out is longer than limit.
void append_prefix(const nlohmann::json& value, std::string& out, std::size_t limit) {
  if (out.size() > limit) return;
  if (value.is_string()) {
    // Only the part that can show; a cut through a character is replaced, not refused.
    const auto& s = value.get_ref<const std::string&>();
    out += nlohmann::json(s.substr(0, limit - out.size() + 1))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  if (!value.is_structured()) {
    out += value.dump();
    return;
  }
  const bool object = value.is_object();
  out += object ? '{' : '[';
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (out.size() > limit) return;
    if (!first) out += ',';
    first = false;
    if (object) {
      append_prefix(nlohmann::json(it.key()), out, limit);
      out += ':';
    }
    append_prefix(*it, out, limit);
  }
  out += object ? '}' : ']';
}

}  // namespace

std::string json_prefix(const nlohmann::json& value, std::size_t max_chars) {
  std::string out;
  // Each level of nesting costs a character, so the recursion goes no deeper than max_chars.
  append_prefix(value, out, max_chars);
  if (out.size() > max_chars) {
    out.resize(max_chars);
    out += "...";
  }
  return out;
}

}  // namespace platform
