// The services' settings file: taken, or refused with a reason that names the file, never an
// exception. Each section's check agrees with its service's configure, whichever way it goes, and
// services set from a file that was taken go on working for a few frames of loads and a fetch.
#include "fuzz_check.h"
#include "platform/engine/headless.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/remote_settings.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/services/services_config.h"
#include "targets.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Pairs a section's key in the file with the two calls that must give the same verdict on it: a
// check that needs no engine, and a configure that acts on one.
struct Service {
  const char* section;
  bool (*validate)(const json&, std::string*);
  bool (*configure)(platform::Engine&, const json&, std::string*);
};

// Turns a member configure into a plain function, so that services of unrelated types fit one
// table of function pointers. S::of(e) picks the service that belongs to the engine passed in.
template <class S>
bool configure_one(platform::Engine& e, const json& j, std::string* error) {
  return S::of(e).configure(j, error);
}

const Service kServices[] = {
    {"ad_mediation", &platform::AdMediation::validate, &configure_one<platform::AdMediation>},
    {"ad_network", &platform::AdNetwork::validate, &configure_one<platform::AdNetwork>},
    {"secondary_ad_network", &platform::SecondaryAdNetwork::validate, &configure_one<platform::SecondaryAdNetwork>},
    {"remote_settings", &platform::RemoteSettings::validate, &configure_one<platform::RemoteSettings>},
    {"attribution", &platform::Attribution::validate, &configure_one<platform::Attribution>},
    {"crash_reporting", &platform::CrashReporting::validate, &configure_one<platform::CrashReporting>},
};

// The process id in the name keeps fuzzers running side by side from overwriting each other's
// file. The path is made once and every input reuses it.
const fs::path& settings_file() {
  static const fs::path file = [] {
    return fs::temp_directory_path() / fmt::format("minigolf-fuzz-services-{}.json", ::getpid());
  }();
  // Built after the path and so destroyed before it, which leaves the path valid while the file is
  // removed. The error_code form keeps a failed removal from throwing out of a destructor.
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      fs::remove(file, ec);
    }
  } cleanup;
  return file;
}

// Loads of every unit the file names and of one it does not, a fetch, and the frames to run them.
void exercise(platform::HeadlessRuntime& rt, const json& doc) {
  platform::Engine& e = rt.engine();
  std::vector<std::string> units = {"any unit"};
  // The contains() tests come first because indexing a const json object with a key it lacks is
  // undefined.
  for (const char* section : {"ad_mediation", "ad_network"})
    if (doc.contains(section) && doc[section].contains("units"))
      for (const auto& [unit, behaviour] : doc[section]["units"].items()) units.push_back(unit);
  auto& mediation = platform::AdMediation::of(e);
  mediation.initialise();
  rt.step();
  for (const auto& unit : units) {
    mediation.load_interstitial(unit);
    mediation.load_rewarded(unit);
  }
  auto& remote = platform::RemoteSettings::of(e);
  remote.fetch_and_activate();
  rt.step(3);
  for (const auto& unit : units)
    if (mediation.is_interstitial_ready(unit)) mediation.show_interstitial(unit);
  rt.step(3);
  // Each value is read both as a bool and as a number, whatever its type in the file. The results
  // are dropped: only an exception or a crash would count.
  if (doc.contains("remote_settings") && doc["remote_settings"].contains("values"))
    for (const auto& [key, value] : doc["remote_settings"]["values"].items()) {
      (void)remote.get_bool(key);
      (void)remote.get_number(key);
    }
}

}  // namespace

void services_file(std::string_view input) {
  quiet();
  const fs::path& file = settings_file();
  { std::ofstream(file, std::ios::binary | std::ios::trunc).write(input.data(), static_cast<std::streamsize>(input.size())); }

  std::string error;
  platform::HeadlessRuntime rt;
  const bool taken = platform::configure_services_from_file(rt.engine(), file, &error);
  if (!taken) {
    // The size test asks for text after the prefix: with a path of 20 characters, the message
    // needs at least 23.
    require(error.starts_with(file.string() + ": ") && error.size() > file.string().size() + 2,
            "a refusal that does not name the file: " + error);
    require(!error.ends_with("(after the check passed)"), "a section passed its check and was refused: " + error);
  }

  // With exceptions switched off, malformed text gives a discarded value, which is no object, so
  // the section checks are skipped.
  const json doc = json::parse(input, nullptr, false);
  if (doc.is_object())
    for (const Service& s : kServices) {
      if (!doc.contains(s.section)) continue;
      std::string why_checked, why_configured;
      // A new runtime for each section keeps configure from seeing what the whole file or an
      // earlier section has already set.
      platform::HeadlessRuntime fresh;
      const bool checked = s.validate(doc[s.section], &why_checked);
      const bool configured = s.configure(fresh.engine(), doc[s.section], &why_configured);
      require(checked == configured, fmt::format("\"{}\": the check says {} ({}) and configure {} ({})", s.section,
                                                 checked, why_checked, configured, why_configured));
      require(checked || !why_checked.empty(), fmt::format("\"{}\": refused without a reason", s.section));
    }

  // Runs on the runtime that the whole file configured, not on the ones made for single sections.
  if (taken) exercise(rt, doc);
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::services_file)
