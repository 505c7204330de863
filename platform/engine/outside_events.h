#pragma once
// What reaches the game from outside between frames, besides the pointer (platform::Input): the
// back key, typed text, the app going to the background, the network, a scenario's settings...
// Those who inject them tell the engine's tap here; a recorder listening there writes them down so
// a replay can inject the same. Nothing listens in a normal run, and a note costs nothing then.
#include "platform/engine/engine.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class OutsideKind {
  press, move, release, back, text, erase, ad_close, app_state, network, ads, screen,
  clock, clock_move, pref_int, pref_text, pref_delete, remote, click, call, type, load_scene,
};

struct OutsideKindInfo {
  OutsideKind kind;
  std::string_view name;  // as recordings write it
  std::string_view args;  // one letter an argument: n a number, s a text
};

// Every kind, once: recordings, replays and describing an event all read this.
std::span<const OutsideKindInfo> outside_kinds();
const OutsideKindInfo& info_of(OutsideKind kind);
std::optional<OutsideKind> outside_kind_named(std::string_view name);

struct OutsideEvent {
  using Arg = std::variant<double, std::string>;
  OutsideKind kind{};
  std::vector<Arg> args;
  std::string_view name() const { return info_of(kind).name; }
};

class OutsideEvents : public System {
 public:
  // Set by whoever records; empty: nobody listens.
  std::function<void(const OutsideEvent&)> listener;
};

// Tells the engine's listener, if there is one.
void note_outside(Engine& engine, OutsideEvent event);

}  // namespace platform
