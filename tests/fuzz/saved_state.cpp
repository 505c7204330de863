// The saved-state store in a folder of its own: the input is a run of writes, deletes and
// reopenings with keys and values of any bytes and length. After each step the store reads what
// was written, and a reopened file reads the same.
//
// A step is an op byte (op % 4: 0 an integer, 1 a text, 2 a delete, 3 a reopening), a key length
// byte (% 24) and the key, then for an integer four bytes (big-endian), for a text one more length
// byte (op >> 2 gives the high bits) and the text.
#include "store_check.h"
#include "targets.h"

namespace fuzz {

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
