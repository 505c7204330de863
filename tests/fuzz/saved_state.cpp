// The saved-state store in a folder of its own: the input is a run of writes, deletes and
// reopenings with keys and values of any bytes and length. After each step the store reads what
// was written, and a reopened file reads the same.
//
// A step is an op byte (op % 4: 0 an integer, 1 a text, 2 a delete, 3 a reopening), a key length
// byte (% 24) and the key, then for an integer four bytes (big-endian), for a text one more length
// byte (op >> 2 gives the high bits) and the text.
#include "fuzz_check.h"
#include "platform/store/store.h"
#include "targets.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fuzz {

namespace {

namespace fs = std::filesystem;
using platform::Store;
using platform::StoreValue;
using Model = std::map<std::string, StoreValue>;

std::string shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) out += c >= 0x20 && c < 0x7f && c != '\\' ? std::string(1, static_cast<char>(c)) : fmt::format("\\x{:02x}", c);
  return out.size() > 80 ? out.substr(0, 77) + "..." : out;
}

// One folder for the process, emptied before each input.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "minigolf-fuzz-store-XXXXXX").string();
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

void require_reads(const Store& store, const Model& model, const char* when) {
  const auto entries = store.entries();
  require(entries.size() == model.size(),
          fmt::format("{}: the store holds {} keys, {} were written", when, entries.size(), model.size()));
  auto it = model.begin();
  for (const auto& e : entries) {
    require(e.key == it->first, fmt::format("{}: key {} where {} was written", when, shown(e.key), shown(it->first)));
    require(e.value == it->second, fmt::format("{}: {} reads another value", when, shown(e.key)));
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

}  // namespace

void saved_state(std::string_view input) {
  quiet();
  static Folder folder;
  const fs::path& dir = folder.fresh();
  auto store = Store::open(dir);
  require(store->all_saved(), "a fresh store in an empty folder has no file");
  Model model;
  Bytes in(input);
  while (!in.empty()) {
    const std::uint8_t op = in.byte();
    const std::string key(in.take(in.byte() % 24));
    switch (op % 4) {
      case 0: {
        const auto v = static_cast<std::int32_t>(in.u32());
        store->set_int(key, v);
        model[key] = v;
        break;
      }
      case 1: {
        const std::size_t length = (std::size_t{op} >> 2) << 8 | in.byte();
        const std::string v(in.take(length));
        store->set_text(key, v);
        model[key] = v;
        break;
      }
      case 2:
        store->remove(key);
        model.erase(key);
        break;
      case 3:
        store.reset();
        store = Store::open(dir);
        require_reads(*store, model, "after reopening");
        break;
    }
    require(store->has(key) == model.contains(key), "has() disagrees with what was written under " + shown(key));
  }
  require_reads(*store, model, "after the writes");
  require(store->all_saved(), "a write did not reach the file");
  store.reset();
  require_reads(*Store::open(dir), model, "after the last reopening");
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::saved_state)
