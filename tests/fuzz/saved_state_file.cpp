// A saved-state file as a damaged phone might hold it: the input is the file's bytes. Opening it
// never throws, and what was written and acknowledged reads back, or the store is refused: the
// store either reads the file's values or moves the file aside and starts empty, and either way
// every write it takes reads back, then and after a reopening.
#include "store_check.h"
#include "targets.h"

#include <fstream>

namespace fuzz {

void saved_state_file(std::string_view input) {
  quiet();
  static Folder folder;
  const fs::path& dir = folder.fresh();
  { std::ofstream(dir / Store::kFileName, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size())); }

  auto store = Store::open(dir);
  if (store->refused()) {
    require(store->entries().empty(), "values read from a refused store");
    return;
  }
  bool moved_aside = false;
  for (const auto& entry : fs::directory_iterator(dir))
    moved_aside = moved_aside || entry.path().filename().string().starts_with(std::string(Store::kFileName) + ".corrupt-");
  Model model;
  for (const auto& e : store->entries()) model[e.key] = e.value;
  if (moved_aside) require(model.empty(), "values read from a file that was moved aside");
  require(moved_aside == !store->startup_notice().empty(), "a file moved aside and nothing said, or the reverse");
  require(store->all_saved(), "no file to keep the values in after opening what was there");

  store->set_int("coins", 300);
  store->set_text("SavedDatee", "3/1/2026 4:05:09 PM");
  store->remove("Levels_golf");
  model["coins"] = 300;
  model["SavedDatee"] = std::string("3/1/2026 4:05:09 PM");
  model.erase("Levels_golf");
  require_reads(*store, model, "after writing");
  // A store that took the file must take the writes too; one that cannot is refused at opening.
  require(store->all_saved() && !store->trouble(), "writes to a store that took the file did not reach it");
  store.reset();
  auto again = Store::open(dir);
  require(!again->refused() && again->startup_notice().empty(), "the file just written is refused or set aside");
  require_reads(*again, model, "after reopening");
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::saved_state_file)
