#pragma once
// The objects of the outside services that the first scene makes and that live for the whole run:
// the analytics relay (`events_manager`), the service family's start-up (`RemoteSettingsInitializer`,
// `servicesSetup` with the crash-reporting start-up it switches on) and the secondary ad network's
// `SecondaryAdsScript`. Each is made only when none lives yet.
#include "platform/engine/engine.h"

namespace game {

void build_service_objects(platform::Engine& engine);
// The relay alone: the later scenes make it when absent, so a run that starts straight in one of
// them (tests, `load-scene`) logs the relayed events too.
void build_events_relay(platform::Engine& engine);

}  // namespace game
