/*
 * Gives each input an empty store folder and compares a store with a std::map that the target
 * updates alongside it. A target calls fresh() before it opens a store, applies each write to both
 * store and model, then calls require_reads, also after a reopening. The comparison relies on the
 * store listing its entries in the map's key order.
 */
#pragma once
// What the two saved-state targets share: a folder of their own, emptied before each input, and
// the check that a store reads exactly what was written.
#include "fuzz_check.h"
#include "platform/store/store.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fuzz {

namespace fs = std::filesystem;
using platform::Store;
using platform::StoreValue;
using Model = std::map<std::string, StoreValue>;

inline std::string shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes)
    out += c >= 0x20 && c < 0x7f && c != '\\' ? std::string(1, static_cast<char>(c)) : fmt::format("\\x{:02x}", c);
  // Cuts after escaping, so the limit holds for what is printed: 77 characters and three dots make
  // 80.
  return out.size() > 80 ? out.substr(0, 77) + "..." : out;
}

// One folder for the process, emptied before each input.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "minigolf-fuzz-store-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is taken from pattern
    // afterwards.
    require(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& fresh() {
    for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
    return path_;
  }

 private:
  fs::path path_;
};

inline void require_reads(const Store& store, const Model& model, const char* when) {
  const auto entries = store.entries();
  // Equal sizes also keep the iterator below from running past the model's end.
  require(entries.size() == model.size(),
          fmt::format("{}: the store holds {} keys, {} were written", when, entries.size(), model.size()));
  auto it = model.begin();
  for (const auto& e : entries) {
    require(e.key == it->first, fmt::format("{}: key {} where {} was written", when, shown(e.key), shown(it->first)));
    require(e.value == it->second, fmt::format("{}: {} reads another value", when, shown(e.key)));
    // The getter of the other type must return its fallback: a stored 300 reads 300 as an integer
    // and "-" as a text.
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
      require(store.get_int(e.key, 7) == *i && store.get_text(e.key, "-") == "-",
              fmt::format("{}: the integer under {} reads otherwise", when, shown(e.key)));
    } else {
      require(store.get_text(e.key, "-") == std::get<std::string>(it->second) && store.get_int(e.key, 7) == 7,
              fmt::format("{}: the text under {} reads otherwise", when, shown(e.key)));
    }
    ++it;
  }
}

}  // namespace fuzz
