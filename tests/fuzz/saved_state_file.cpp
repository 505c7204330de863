// A saved-state file as a damaged phone might hold it: the input is the file's bytes. Opening it
// never throws; the store either reads the file's values or moves the file aside and starts
// empty, and either way goes on keeping what is written, across a reopening.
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
  bool moved_aside = false;
  for (const auto& entry : fs::directory_iterator(dir))
    moved_aside = moved_aside || entry.path().filename().string().starts_with(std::string(Store::kFileName) + ".corrupt-");
  Model model;
  for (const auto& e : store->entries()) model[e.key] = e.value;
  if (moved_aside) require(model.empty(), "values read from a file that was moved aside");
  require(store->all_saved(), "no file to keep the values in after opening what was there");

  store->set_int("coins", 300);
  store->set_text("SavedDatee", "3/1/2026 4:05:09 PM");
  model["coins"] = 300;
  model["SavedDatee"] = std::string("3/1/2026 4:05:09 PM");
  require_reads(*store, model, "after writing");
  // A file laid out otherwise may refuse the writes; they are kept in memory and logged then.
  if (!store->all_saved()) return;
  store.reset();
  require_reads(*Store::open(dir), model, "after reopening");
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::saved_state_file)
