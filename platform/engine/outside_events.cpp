#include "platform/engine/outside_events.h"

#include <array>

namespace platform {

namespace {

constexpr std::array kKinds = {
    OutsideKindInfo{OutsideKind::press, "press", "nn"},
    OutsideKindInfo{OutsideKind::move, "move", "nn"},
    OutsideKindInfo{OutsideKind::release, "release", ""},
    OutsideKindInfo{OutsideKind::back, "back", "s"},
    OutsideKindInfo{OutsideKind::text, "text", "s"},
    OutsideKindInfo{OutsideKind::erase, "erase", ""},
    OutsideKindInfo{OutsideKind::ad_close, "ad-close", ""},
    OutsideKindInfo{OutsideKind::app_state, "app-state", "s"},
    OutsideKindInfo{OutsideKind::network, "network", "s"},
    OutsideKindInfo{OutsideKind::ads, "ads", "s"},
    OutsideKindInfo{OutsideKind::screen, "screen", "nn"},
    OutsideKindInfo{OutsideKind::clock, "clock", "s"},
    OutsideKindInfo{OutsideKind::clock_move, "clock-move", "n"},
    OutsideKindInfo{OutsideKind::pref_int, "pref-int", "sn"},
    OutsideKindInfo{OutsideKind::pref_text, "pref-text", "ss"},
    OutsideKindInfo{OutsideKind::pref_delete, "pref-delete", "s"},
    OutsideKindInfo{OutsideKind::remote, "remote", "ss"},
    OutsideKindInfo{OutsideKind::click, "click", "s"},
    OutsideKindInfo{OutsideKind::call, "call", "s"},
    OutsideKindInfo{OutsideKind::type, "type", "ss"},
    OutsideKindInfo{OutsideKind::load_scene, "load-scene", "n"},
};

}  // namespace

std::span<const OutsideKindInfo> outside_kinds() { return kKinds; }

const OutsideKindInfo& info_of(OutsideKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds.front();
}

std::optional<OutsideKind> outside_kind_named(std::string_view name) {
  for (const auto& k : kKinds)
    if (k.name == name) return k.kind;
  return std::nullopt;
}

void note_outside(Engine& engine, OutsideEvent event) {
  if (auto* tap = engine.system<OutsideEvents>(); tap && tap->listener) tap->listener(event);
}

}  // namespace platform
