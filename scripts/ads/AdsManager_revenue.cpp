// Revenue of one impression: to the attribution service (mediated units and the ad network's
// banners) and as the "ad_impression" analytics event (mediated units only).
#include "scripts/ads/AdsManager.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

#include <fmt/format.h>

#include <string>
#include <variant>
#include <vector>

namespace game {

namespace {

// Gives text such as "[ad_format: X, value: 0.5]", or "[]" for an empty list.
std::string parameter_list_text(const std::vector<platform::EventParameter>& params) {
  std::string out = "[";
  for (const auto& p : params) {
    // The text starts as "[", so a length above 1 means a parameter is already there and a comma
    // is needed.
    if (out.size() > 1) out += ", ";
    out += p.name + ": ";
    std::visit([&](const auto& v) { out += fmt::format("{}", v); }, p.value);
  }
  return out + "]";
}

}  // namespace

// Each handler hears the revenue of every unit of its format; it reports only its own unit's.
void AdsManager::report_mediated_revenue(const platform::AdReport& report, const std::string& own_unit, int adType) {
  // With the normal and resume sets both subscribed, a report of the resume unit reaches both
  // handlers and passes here once. Two sets given the same id would both report it.
  if (report.unit_id != own_unit) return;
  OnMyAdRevenuePaidTrackerEvent(report.unit_id, report, adType);
  OnMyAdRevenuePaidEvent(report.unit_id, report);
}

void AdsManager::OnMyAdRevenuePaidTrackerEvent(const std::string& adUnitId, const platform::AdReport& report,
                                               int adType) {
  platform::AdImpressionReporter* reporter = platform::Attribution::of(engine()).reporter();
  if (!reporter) return;
  reporter->report(report, adType);
  platform::log::info("Ad Revenue Paid for {}, Ad Type: {}", adUnitId, adType);
}

void AdsManager::OnMyAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdReport& report) {
  std::vector<platform::EventParameter> params = {
      {"ad_platform", mediationPlatform},
      {"ad_source", report.network_name},
      {"ad_unit_name", adUnitId},
      {"ad_format", std::string(platform::ad_format_name(report.format))},
      {"value", report.revenue},
      {"currency", std::string("USD")},
  };
  const std::string text = parameter_list_text(params);
  platform::Analytics::of(engine()).log_event("ad_impression", std::move(params));
  platform::log::info("ad_impression: {}", text);
}

// The currency comes from the value here, and no analytics event is sent.
void AdsManager::OnMyAdRevenuePaidTrackerEventNetwork(const std::string& adUnitId, const platform::AdValue& value,
                                                      int adType) {
  if (platform::AdImpressionReporter* reporter = platform::Attribution::of(engine()).reporter())
    reporter->report(adUnitId, adType, static_cast<double>(value.micros), value.currency_code, adNetworkName);
}

}  // namespace game
