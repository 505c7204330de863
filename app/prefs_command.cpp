// `minigolf prefs`: reads and changes the saved state from the command line. It is the way to set
// the keys that no screen writes, such as the ad-free flags "ADSUNLOCK", "banner" and "RemoveAds".
#include "app/arguments.h"
#include "app/commands.h"
#include "platform/store/store.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>

namespace app {

namespace {

constexpr int kMissingKey = 1;
// Same value as kMissingKey, so a script tells an absent key from an unusable store only by the
// message on stderr.
constexpr int kNotSaved = 1;
constexpr int kBadValue = 2;

// Puts a backslash before quotes and backslashes and writes a newline as \n, so a text containing
// line feeds still prints as one line: a"b becomes "a\"b". Other characters pass unchanged.
std::string quote_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

// Integers print bare and texts quoted, which keeps the number 5 apart from the text "5".
std::string shown(const platform::StoreValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  return quote_text(std::get<std::string>(value));
}

std::optional<std::int32_t> parse_int32(std::string_view text) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end must be checked too: "12x"
  // yields 12 but stops at the x and is refused. An empty text or 2147483648 fails through ec
  // instead.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The store of the data folder, or null (with a message) when its file cannot be used: the
// command must not report on, or pretend to change, a store that lives only in memory.
std::unique_ptr<platform::Store> open_store(const Options& options) {
  auto store = platform::Store::open(options.resolved_data_dir());
  if (!store->startup_notice().empty()) fmt::print(stderr, "prefs: {}\n", store->startup_notice());
  if (store->all_saved()) return store;
  const std::string why = store->problem();
  fmt::print(stderr, "prefs: cannot use the saved state in {}{}{}\n", store->file().string(), why.empty() ? "" : ": ", why);
  return nullptr;
}

}  // namespace

void add_prefs_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("prefs", "Read and change the saved state (KEY is case-sensitive)");
  cmd->require_subcommand(1);
  struct Args {
    std::string key;
    std::string value;
    bool text = false;
  };
  auto args = std::make_shared<Args>();

  auto* list = cmd->add_subcommand("list", "Print every key as KEY = VALUE, sorted by key, texts quoted");
  list->callback([&options] {
    const auto store = open_store(options);
    if (!store) return void(options.exit_code = kNotSaved);
    for (const auto& e : store->entries()) fmt::print("{} = {}\n", e.key, shown(e.value));
    options.exit_code = 0;
  });

  auto* get = cmd->add_subcommand("get", "Print the value of KEY (texts quoted); exit 1 when it is absent");
  get->add_option("KEY", args->key, "The key")->required()->check(not_empty("a key"));
  get->callback([&options, args] {
    const auto store = open_store(options);
    if (!store) return void(options.exit_code = kNotSaved);
    const auto* value = store->find(args->key);
    if (!value) {
      fmt::print(stderr, "prefs: no key {}\n", quote_text(args->key));
      return void(options.exit_code = kMissingKey);
    }
    fmt::print("{}\n", shown(*value));
    options.exit_code = 0;
  });

  auto* set = cmd->add_subcommand("set", "Store VALUE under KEY: a 32-bit integer, or a text with --text");
  set->add_option("KEY", args->key, "The key")->required()->check(not_empty("a key"));
  set->add_option("VALUE", args->value, "The value")->required();
  set->add_flag("--text", args->text, "Store VALUE as a text");
  set->callback([&options, args] {
    std::optional<std::int32_t> number;
    if (!args->text && !(number = parse_int32(args->value))) {
      fmt::print(stderr,
                 "prefs: {} is not a 32-bit integer (-2147483648 to 2147483647); add --text to store it as a text\n",
                 quote_text(args->value));
      return void(options.exit_code = kBadValue);
    }
    const auto store = open_store(options);
    if (!store) return void(options.exit_code = kNotSaved);
    if (number) store->set_int(args->key, *number);
    else store->set_text(args->key, args->value);
    if (!store->all_saved()) {
      fmt::print(stderr, "prefs: could not save {} in {}: {}\n", quote_text(args->key), store->file().string(),
                 store->problem());
      return void(options.exit_code = kNotSaved);
    }
    fmt::print("{} = {}\n", args->key, number ? std::to_string(*number) : quote_text(args->value));
    options.exit_code = 0;
  });

  auto* del = cmd->add_subcommand("delete", "Delete KEY; exit 1 when it is absent");
  del->add_option("KEY", args->key, "The key")->required()->check(not_empty("a key"));
  del->callback([&options, args] {
    const auto store = open_store(options);
    if (!store) return void(options.exit_code = kNotSaved);
    if (!store->has(args->key)) {
      fmt::print(stderr, "prefs: no key {}\n", quote_text(args->key));
      return void(options.exit_code = kMissingKey);
    }
    store->remove(args->key);
    if (!store->all_saved()) {
      fmt::print(stderr, "prefs: could not delete {} in {}: {}\n", quote_text(args->key), store->file().string(),
                 store->problem());
      return void(options.exit_code = kNotSaved);
    }
    options.exit_code = 0;
  });
}

}  // namespace app
