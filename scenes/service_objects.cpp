#include "scenes/service_objects.h"

#include "platform/engine/object.h"
#include "platform/device/resources.h"
#include "platform/services/crash_reporting_startup.h"
#include "scenes/ad_ids_file.h"
#include "scripts/ads/SecondaryAdsScript.h"
#include "scripts/services/RemoteSettingsInitializer.h"
#include "scripts/services/events_manager.h"
#include "scripts/services/servicesSetup.h"

namespace game {

namespace {

// The class-wide reference is taken on creation, which waits while a scene is being built: one
// made earlier in the same build is found by its type.
template <class T>
bool lives(platform::Engine& e, const platform::Ref<T>& reference) {
  return reference || e.find_object_of_type<T>(true);
}

}  // namespace

void build_events_relay(platform::Engine& e) {
  if (!lives(e, events_manager::instance)) e.create_object("events_manager").add_component<events_manager>();
}

void build_service_objects(platform::Engine& e) {
  build_events_relay(e);
  if (!lives(e, RemoteSettingsInitializer::instance)) {
    e.create_object("RemoteSettingsInitializer").add_component<RemoteSettingsInitializer>();
    // Lives with the first scene: crash reporting is on long before the scene goes.
    platform::Object& setup = e.create_object("servicesSetup");
    setup.add_component<servicesSetup>();
    // Off until servicesSetup switches it on.
    setup.add_component<platform::CrashReportingStartup>().set_enabled(false);
  }
  if (!lives(e, SecondaryAdsScript::Instance)) {
    // A test may have put another asset in place.
    if (!platform::has_resource(AdsIDS::databaseName)) scenes::install_ad_ids_resource();
    e.create_object("SecondaryAdsScript").add_component<SecondaryAdsScript>();
  }
}

}  // namespace game
