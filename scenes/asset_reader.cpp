#include "scenes/asset_reader.h"

#include "platform/device/data_file.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace scenes {

using nlohmann::json;

namespace {

std::string describe(const json* found) {
  if (!found) return "nothing";
  return platform::json_prefix(*found, 57);
}

// The type test has to come first, because get<double>() throws the library's own exception on a
// text or an object.
bool is_number(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

}  // namespace

std::string read_text_file(const std::filesystem::path& path, std::size_t max_bytes) {
  std::string why;
  auto text = platform::read_file_within(path, max_bytes, &why);
  if (!text) throw AssetError(why);
  return std::move(*text);
}

json read_json_file(const std::filesystem::path& path) { return parse_json_text(read_text_file(path), path.string()); }

json parse_json_text(std::string_view text, const std::string& file) {
  std::string why;
  auto doc = platform::parse_json_within(text, &why);
  if (!doc) throw AssetError(fmt::format("{}: not valid JSON ({})", file, why));
  return std::move(*doc);
}

AssetReader::AssetReader(const json& node, std::string file, std::string field)
    : node_(&node), file_(std::move(file)), field_(std::move(field)) {}

// At the top the field is empty and the key stands alone. Deeper down, field "balls[2]" and key
// "mass" give "balls[2].mass".
std::string AssetReader::member_path(const char* key) const {
  return field_.empty() ? std::string(key) : field_ + "." + key;
}

void AssetReader::fail_at(const std::string& path, const json* found, const std::string& expected) const {
  throw AssetError(fmt::format("{}: {}: expected {}, found {}", file_, path.empty() ? "(top)" : path, expected,
                               describe(found)));
}

void AssetReader::fail(const std::string& expected) const { fail_at(field_, node_, expected); }

void AssetReader::fail_member(const char* key, const std::string& expected) const {
  // The const operator[] may not be used with an absent key, so has() is asked first and a null
  // pointer is reported as "nothing".
  fail_at(member_path(key), has(key) ? &(*node_)[key] : nullptr, expected);
}

// A node that is not an object has no members, so getters with a fallback return it there. A
// member holding null does count as present and then fails its type check.
bool AssetReader::has(const char* key) const { return node_->is_object() && node_->contains(key); }

const json& AssetReader::member(const char* key) const {
  // fail does not return, so the lookup below runs on an object.
  if (!node_->is_object()) fail("an object");
  auto it = node_->find(key);
  if (it == node_->end()) fail_at(member_path(key), nullptr, "a value (the field is required)");
  return *it;
}

AssetReader AssetReader::at(const char* key) const { return AssetReader(member(key), file_, member_path(key)); }

AssetReader AssetReader::at(std::size_t index) const {
  // Checked before indexing: index 3 of a three-element array is refused with "an array of more
  // than 3 elements".
  if (!node_->is_array() || index >= node_->size()) fail(fmt::format("an array of more than {} elements", index));
  return AssetReader((*node_)[index], file_, fmt::format("{}[{}]", field_, index));
}

std::optional<AssetReader> AssetReader::optional(const char* key) const {
  if (!has(key)) return std::nullopt;
  return at(key);
}

std::vector<AssetReader> AssetReader::array(const char* key, bool required, std::size_t min_size) const {
  std::vector<AssetReader> out;
  if (!has(key)) {
    // Called for its error alone: has() was false, so member() throws, naming the node if it is no
    // object and the missing field otherwise.
    if (required) member(key);
    return out;
  }
  const json& a = member(key);
  const std::string what =
      min_size > 0 ? fmt::format("an array of at least {} element{}", min_size, min_size == 1 ? "" : "s") : "an array";
  if (!a.is_array() || a.size() < min_size) fail_at(member_path(key), &a, what);
  for (std::size_t i = 0; i < a.size(); ++i) out.emplace_back(a[i], file_, fmt::format("{}[{}]", member_path(key), i));
  return out;
}

int AssetReader::integer(const char* key, int min, int max) const {
  const json& v = member(key);
  const std::string what = max == std::numeric_limits<int>::max()
                               ? fmt::format("an integer of at least {}", min)
                               : fmt::format("an integer from {} to {}", min, max);
  // A number written with a fraction or an exponent, such as 3.0, is stored as floating point and
  // is refused here.
  if (!v.is_number_integer()) fail_at(member_path(key), &v, what);
  // Read wide first, so that 3000000000 reaches the range check as itself instead of being cut to
  // fit an int.
  const auto n = v.get<long long>();
  if (n < min || n > max) fail_at(member_path(key), &v, what);
  return static_cast<int>(n);
}

// The fallback is returned as given, without a range check.
int AssetReader::integer(const char* key, int min, int max, int fallback) const {
  return has(key) ? integer(key, min, max) : fallback;
}

float AssetReader::number(const char* key, float min, float max) const {
  const json& v = member(key);
  // Wrapping the member in its own reader makes as_number report the member's path instead of the
  // parent's.
  return AssetReader(v, file_, member_path(key)).as_number(min, max);
}

float AssetReader::number(const char* key, float min, float max, float fallback) const {
  return has(key) ? number(key, min, max) : fallback;
}

float AssetReader::as_number(float min, float max) const {
  std::string what;
  // The largest float as a limit means "no limit" and is left out of the message.
  if (min == -std::numeric_limits<float>::max() && max == std::numeric_limits<float>::max())
    what = "a number";
  else if (max == std::numeric_limits<float>::max())
    what = min == 0 ? "a number of at least 0" : fmt::format("a number of at least {}", min);
  else
    what = fmt::format("a number from {} to {}", min, max);
  if (!is_number(*node_)) fail(what);
  const double d = node_->get<double>();
  // Compared as doubles before narrowing. A limit of 0.01f widens to about 0.0099999998, so 0.01
  // in the file passes.
  if (d < min || d > max) fail(what);
  return static_cast<float>(d);
}

bool AssetReader::boolean(const char* key, bool fallback) const {
  if (!has(key)) return fallback;
  const json& v = member(key);
  // 0, 1 and "true" are refused, not converted.
  if (!v.is_boolean()) fail_at(member_path(key), &v, "true or false");
  return v.get<bool>();
}

std::string AssetReader::text(const char* key) const {
  const json& v = member(key);
  if (!v.is_string()) fail_at(member_path(key), &v, "a text");
  return v.get<std::string>();
}

std::string AssetReader::text(const char* key, const std::string& fallback) const {
  return has(key) ? text(key) : fallback;
}

platform::Vec2 AssetReader::vec2(const char* key) const {
  const json& v = member(key);
  // The size test precedes v[0] and v[1], since reading past the end of a const array is
  // undefined.
  if (!v.is_array() || v.size() != 2 || !is_number(v[0]) || !is_number(v[1]))
    fail_at(member_path(key), &v, "an array of 2 numbers");
  return {v[0].get<float>(), v[1].get<float>()};
}

platform::Vec3 AssetReader::vec3(const char* key) const { return at(key).as_vec3(); }

platform::Vec3 AssetReader::vec3(const char* key, const platform::Vec3& fallback) const {
  return has(key) ? vec3(key) : fallback;
}

platform::Vec3 AssetReader::as_vec3() const {
  const json& v = *node_;
  if (!v.is_array() || v.size() != 3 || !is_number(v[0]) || !is_number(v[1]) || !is_number(v[2]))
    fail("an array of 3 numbers");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

platform::Vec4 AssetReader::color(const char* key, const platform::Vec4& fallback) const {
  if (!has(key)) return fallback;
  const json& v = member(key);
  const std::string what = "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail_at(member_path(key), &v, what);
    // Alpha starts at 1, so a colour given without one is opaque.
    platform::Vec4 c{0, 0, 0, 1};
    // Walks the digit pairs after the '#'. "#ff8000" has 7 characters, so i is 0, 2 and 4, giving
    // 1, 128/255 (about 0.5) and 0; with 9 characters a fourth pair sets alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const std::string pair = s.substr(1 + i, 2);
      // std::stoi would accept a sign or a leading space and throw its own exception on other
      // text, so the digits are checked first.
      if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) fail_at(member_path(key), &v, what);
      c[static_cast<int>(i / 2)] = static_cast<float>(std::stoi(pair, nullptr, 16)) / 255.0f;
    }
    return c;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) fail_at(member_path(key), &v, what);
  platform::Vec4 c{0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!is_number(v[i]) || v[i].get<double>() < 0 || v[i].get<double>() > 1) fail_at(member_path(key), &v, what);
    c[static_cast<int>(i)] = v[i].get<float>();
  }
  return c;
}

void AssetReader::only(std::initializer_list<const char*> known) const { only(std::span(known.begin(), known.size())); }

void AssetReader::only(std::span<const char* const> known) const {
  if (!node_->is_object()) fail("an object");
  for (auto it = node_->begin(); it != node_->end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (found) continue;
    std::string names;
    for (const char* k : known) names += (names.empty() ? "" : ", ") + std::string(k);
    throw AssetError(fmt::format("{}: {}: unknown field (expected one of: {})", file_, member_path(it.key().c_str()),
                                 names));
  }
}

}  // namespace scenes
