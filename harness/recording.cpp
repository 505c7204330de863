#include "harness/recording.h"

#include "platform/device/data_file.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#ifndef MINIGOLF_VERSION
#define MINIGOLF_VERSION "unknown"
#endif

namespace harness {

using nlohmann::json;

const char* build_version() { return MINIGOLF_VERSION; }

std::string describe(const Outcome& o) {
  return fmt::format("scene \"{}\", status {}, level {}, coins {}, levels unlocked {}", o.scene, o.status, o.level,
                     o.coins, o.levels_unlocked);
}

// ---------------------------------------------------------------- hash

namespace {

constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

void TrajectoryHash::mix(const void* data, std::size_t n) { h_ = fnv1a(h_, data, n); }

std::uint64_t text_hash(std::string_view text) { return fnv1a(kFnvStart, text.data(), text.size()); }

void TrajectoryHash::add(std::uint64_t frame, const std::optional<platform::Vec3>& ball) {
  mix(&frame, sizeof frame);
  const unsigned char present = ball ? 1 : 0;
  mix(&present, 1);
  if (!ball) return;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t bits = 0;
    const float v = (*ball)[i];
    std::memcpy(&bits, &v, sizeof bits);
    mix(&bits, sizeof bits);
  }
}

std::string hash_text(std::uint64_t hash) { return fmt::format("{:016x}", hash); }

// ---------------------------------------------------------------- the events a recording knows

namespace {

json event_json(const platform::OutsideEvent& e) {
  json j = json::array({std::string(e.name())});
  for (const auto& a : e.args) std::visit([&](const auto& v) { j.push_back(v); }, a);
  return j;
}

// The shortest decimal that reads back as the same float: a position in float digits instead of a
// double's seventeen keeps a recording a third smaller, and the trajectory hash sees the same bits.
double short_float(float v) {
  const double d = std::strtod(fmt::format("{}", v).c_str(), nullptr);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}

json vec_json(const platform::Vec3& v) { return json::array({short_float(v.x), short_float(v.y), short_float(v.z)}); }

json outcome_json(const Outcome& o) {
  return {{"scene", o.scene}, {"status", o.status}, {"level", o.level}, {"coins", o.coins},
          {"levels_unlocked", o.levels_unlocked}};
}

}  // namespace

// ---------------------------------------------------------------- writing

void write_recording(std::ostream& out, const Recording& r) {
  json prefs = json::object();
  for (const auto& e : r.start.prefs) std::visit([&](const auto& v) { prefs[e.key] = v; }, e.value);
  json head = {{"recording", "minigolf"},
                     {"format", r.start.notes.is_null() ? 1 : 2},
                     {"version", r.start.version},
                     {"seed", r.start.seed},
                     {"clock_us", r.start.clock_us},
                     {"network", r.start.network},
                     {"ads_close_themselves", r.start.ads_close_themselves},
                     {"screen", {r.start.screen_width, r.start.screen_height}},
                     {"services", r.start.services},
                     {"prefs", prefs}};
  if (!r.start.notes.is_null()) head["notes"] = r.start.notes;
  out << head.dump() << '\n';
  std::uint64_t n = 0;
  for (const RecordedFrame& f : r.frames) {
    json line = {{"f", ++n}, {"dt", f.dt}};
    if (f.at) line["at"] = *f.at;
    if (!f.events.empty()) {
      json in = json::array();
      for (const auto& e : f.events) in.push_back(event_json(e));
      line["in"] = std::move(in);
    }
    if (f.ball) line["ball"] = vec_json(*f.ball);
    out << line.dump() << '\n';
  }
  const json end = {{"end", true}, {"frames", r.frames.size()}, {"hash", hash_text(r.hash)},
                    {"outcome", outcome_json(r.outcome)}};
  out << end.dump() << '\n';
}

bool save_recording(const std::filesystem::path& file, const Recording& r, std::string* error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  write_recording(out, r);
  out.close();
  if (out) return true;
  if (error) *error = fmt::format("cannot write the recording {}", file.string());
  return false;
}

// ---------------------------------------------------------------- reading

namespace {

// A refusal: the line and, where there is one, the field.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A found value as a refusal shows it: its start only.
std::string shown(const json& v) { return platform::json_prefix(v, 60); }

[[noreturn]] void refuse(std::size_t line, std::string_view field, const std::string& what) {
  if (field.empty()) throw Refusal(fmt::format("line {}: {}", line, what));
  throw Refusal(fmt::format("line {}: field \"{}\": {}", line, field, what));
}

class Fields {
 public:
  Fields(const json& j, std::size_t line, std::set<std::string> known) : j_(j), line_(line) {
    for (const auto& [key, value] : j.items())
      if (!known.count(key)) refuse(line, key, "not a field of this line");
  }

  const json& need(const char* name) const {
    const auto it = j_.find(name);
    if (it == j_.end()) refuse(line_, name, "missing");
    return *it;
  }
  const json* maybe(const char* name) const {
    const auto it = j_.find(name);
    return it == j_.end() ? nullptr : &*it;
  }
  double number(const char* name, const json& v) const {
    if (!v.is_number() || !std::isfinite(v.get<double>())) refuse(line_, name, fmt::format("expected a number, found {}", shown(v)));
    return v.get<double>();
  }
  double number(const char* name) const { return number(name, need(name)); }
  template <class I>
  I integer(const char* name, const json& v, I min, I max) const {
    if (!v.is_number_integer()) refuse(line_, name, fmt::format("expected a whole number, found {}", shown(v)));
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(max)) refuse(line_, name, fmt::format("{} is out of range", u));
      return static_cast<I>(u);
    }
    const auto s = v.get<std::int64_t>();
    if (s < static_cast<std::int64_t>(min) || (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(max)))
      refuse(line_, name, fmt::format("{} is out of range", s));
    return static_cast<I>(s);
  }
  template <class I>
  I integer(const char* name, I min, I max) const {
    return integer<I>(name, need(name), min, max);
  }
  bool boolean(const char* name) const {
    const json& v = need(name);
    if (!v.is_boolean()) refuse(line_, name, fmt::format("expected true or false, found {}", shown(v)));
    return v.get<bool>();
  }
  std::string text(const char* name) const {
    const json& v = need(name);
    if (!v.is_string()) refuse(line_, name, fmt::format("expected a text, found {}", shown(v)));
    return v.get<std::string>();
  }
  std::size_t line() const { return line_; }

 private:
  const json& j_;
  std::size_t line_;
};

platform::Vec3 read_vec3(const Fields& f, const char* name, const json& v) {
  if (!v.is_array() || v.size() != 3) refuse(f.line(), name, fmt::format("expected [x, y, z], found {}", shown(v)));
  platform::Vec3 out;
  for (int i = 0; i < 3; ++i) {
    const double d = f.number(name, v[static_cast<std::size_t>(i)]);
    // a position is a float: past its range it would write back as infinity, which is no number
    if (std::abs(d) > std::numeric_limits<float>::max())
      refuse(f.line(), name, fmt::format("{} is past a position's range", d));
    out[i] = static_cast<float>(d);
  }
  return out;
}

bool one_of(const std::string& s, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (s == a) return true;
  return false;
}

platform::OutsideEvent read_event(const json& v, std::size_t line, std::size_t index) {
  const std::string field = fmt::format("in[{}]", index);
  if (!v.is_array() || v.empty() || !v[0].is_string())
    refuse(line, field, fmt::format("expected [\"kind\", arguments...], found {}", shown(v)));
  platform::OutsideEvent e;
  const std::string name = v[0].get<std::string>();
  const auto kind = platform::outside_kind_named(name);
  if (!kind) refuse(line, field, fmt::format("no event \"{}\"", name));
  e.kind = *kind;
  const platform::OutsideKindInfo* shape = &platform::info_of(*kind);
  const std::size_t want = shape->args.size();
  if (v.size() - 1 != want)
    refuse(line, field, fmt::format("\"{}\" takes {} argument{}, found {}", name, want, want == 1 ? "" : "s", v.size() - 1));
  for (std::size_t i = 0; i < want; ++i) {
    const json& a = v[i + 1];
    if (shape->args[i] == 'n') {
      if (!a.is_number() || !std::isfinite(a.get<double>()))
        refuse(line, field, fmt::format("argument {} of \"{}\": expected a number, found {}", i + 1, name, shown(a)));
      e.args.emplace_back(a.get<double>());
    } else {
      if (!a.is_string())
        refuse(line, field, fmt::format("argument {} of \"{}\": expected a text, found {}", i + 1, name, shown(a)));
      e.args.emplace_back(a.get<std::string>());
    }
  }
  const auto word = [&](std::initializer_list<const char*> allowed, const char* what) {
    if (!one_of(std::get<std::string>(e.args[0]), allowed))
      refuse(line, field, fmt::format("\"{}\" takes {}, found \"{}\"", name, what, std::get<std::string>(e.args[0])));
  };
  if (e.kind == platform::OutsideKind::app_state) word({"background", "foreground"}, "background or foreground");
  if (e.kind == platform::OutsideKind::network) word({"on", "off"}, "on or off");
  if (e.kind == platform::OutsideKind::ads) word({"fill", "nofill"}, "fill or nofill");
  return e;
}

RecordingStart read_start(const json& j) {
  if (!j.is_object() || !j.contains("recording")) refuse(1, "", "not the start of a minigolf recording");
  const Fields f(j, 1, {"recording", "format", "version", "seed", "clock_us", "network", "ads_close_themselves", "screen",
                        "services", "prefs", "notes"});
  if (f.text("recording") != "minigolf") refuse(1, "recording", "expected \"minigolf\"");
  const int format = f.integer<int>("format", 1, 1 << 20);
  if (format > kRecordingFormat)
    refuse(1, "format", fmt::format("format {} is newer than this build reads ({})", format, kRecordingFormat));
  RecordingStart s;
  s.version = f.text("version");
  s.seed = f.integer<std::uint64_t>("seed", 0, UINT64_MAX);
  s.clock_us = f.integer<std::int64_t>("clock_us", INT64_MIN, INT64_MAX);
  s.network = f.boolean("network");
  s.ads_close_themselves = f.boolean("ads_close_themselves");
  const json& screen = f.need("screen");
  if (!screen.is_array() || screen.size() != 2) refuse(1, "screen", fmt::format("expected [width, height], found {}", shown(screen)));
  s.screen_width = f.integer<int>("screen", screen[0], 1, 1 << 16);
  s.screen_height = f.integer<int>("screen", screen[1], 1, 1 << 16);
  s.services = f.need("services");
  if (!s.services.is_null() && !s.services.is_object())
    refuse(1, "services", fmt::format("expected the services' settings or null, found {}", shown(s.services)));
  const json& prefs = f.need("prefs");
  if (!prefs.is_object()) refuse(1, "prefs", "expected an object of saved keys");
  for (const auto& [key, value] : prefs.items()) {
    const std::string name = "prefs." + key;
    if (value.is_string()) s.prefs.push_back({key, value.get<std::string>()});
    else if (value.is_number_integer())
      s.prefs.push_back({key, f.integer<std::int32_t>(name.c_str(), value, INT32_MIN, INT32_MAX)});
    else refuse(1, name, fmt::format("expected a 32-bit whole number or a text, found {}", shown(value)));
  }
  if (const json* notes = f.maybe("notes")) {
    if (format < 2) refuse(1, "notes", "a format 1 recording has no notes");
    if (!notes->is_object()) refuse(1, "notes", fmt::format("expected an object, found {}", shown(*notes)));
    s.notes = *notes;
  }
  return s;
}

Outcome read_outcome(const json& v, std::size_t line) {
  if (!v.is_object()) refuse(line, "outcome", "expected an object");
  const Fields f(v, line, {"scene", "status", "level", "coins", "levels_unlocked"});
  Outcome o;
  o.scene = f.text("scene");
  o.status = f.text("status");
  o.level = f.integer<int>("level", -1, INT32_MAX);
  o.coins = f.integer<std::int32_t>("coins", INT32_MIN, INT32_MAX);
  o.levels_unlocked = f.integer<std::int32_t>("levels_unlocked", INT32_MIN, INT32_MAX);
  return o;
}

Recording read_lines(std::istream& in) {
  Recording r;
  bool started = false, ended = false;
  std::string text;
  std::size_t line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) continue;
    if (ended) refuse(line, "", "more after the \"end\" line");
    std::string why;
    auto parsed = platform::parse_json_within(text, &why);
    if (!parsed) refuse(line, "", "not JSON (" + why + ")");
    json j = std::move(*parsed);
    if (!started) {
      if (line != 1) refuse(line, "", "the recording must start on line 1");
      r.start = read_start(j);
      started = true;
      continue;
    }
    if (!j.is_object()) refuse(line, "", "expected a frame or the \"end\" line, found " + platform::json_prefix(j, 40));
    if (j.contains("end")) {
      const Fields f(j, line, {"end", "frames", "hash", "outcome"});
      if (!f.boolean("end")) refuse(line, "end", "expected true");
      const auto frames = f.integer<std::uint64_t>("frames", 0, UINT64_MAX);
      if (frames != r.frames.size())
        refuse(line, "frames", fmt::format("says {} frames, the recording holds {}", frames, r.frames.size()));
      const std::string hash = f.text("hash");
      std::size_t used = 0;
      std::uint64_t value = 0;
      try {
        value = std::stoull(hash, &used, 16);
      } catch (const std::exception&) {
        used = 0;
      }
      if (hash.size() != 16 || used != hash.size()) refuse(line, "hash", fmt::format("expected 16 hex digits, found \"{}\"", hash));
      r.hash = value;
      r.outcome = read_outcome(f.need("outcome"), line);
      ended = true;
      continue;
    }
    const Fields f(j, line, {"f", "dt", "at", "in", "ball"});
    const auto number = f.integer<std::uint64_t>("f", 1, UINT64_MAX);
    if (number != r.frames.size() + 1)
      refuse(line, "f", fmt::format("frame {} where frame {} was due", number, r.frames.size() + 1));
    RecordedFrame frame;
    frame.dt = f.number("dt");
    if (frame.dt < 0) refuse(line, "dt", fmt::format("a frame step cannot be negative ({})", frame.dt));
    if (const json* at = f.maybe("at")) frame.at = f.number("at", *at);
    if (const json* events = f.maybe("in")) {
      if (!events->is_array()) refuse(line, "in", "expected a list of events");
      for (std::size_t i = 0; i < events->size(); ++i) frame.events.push_back(read_event((*events)[i], line, i));
    }
    if (const json* ball = f.maybe("ball")) frame.ball = read_vec3(f, "ball", *ball);
    r.frames.push_back(std::move(frame));
  }
  if (!started) refuse(1, "", "empty: no recording");
  if (!ended) refuse(line, "", "the recording stops without its \"end\" line (cut short?)");
  return r;
}

}  // namespace

std::optional<Recording> read_recording(std::istream& in, std::string* error) {
  try {
    return read_lines(in);
  } catch (const Refusal& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<Recording> load_recording(const std::filesystem::path& file, std::string* error) {
  std::string why;
  const auto text = platform::read_file_within(file, kRecordingFileBound, &why);
  if (!text) {
    if (error) *error = why;
    return std::nullopt;
  }
  std::istringstream in(*text);
  auto r = read_recording(in, &why);
  if (!r && error) *error = fmt::format("{}: {}", file.string(), why);
  return r;
}

}  // namespace harness
