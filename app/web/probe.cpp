#include "app/web/probe.h"

#include "platform/desktop/ads/ad_layout.h"
#include "platform/desktop/ads/ad_painter.h"
#include "platform/desktop/window/front_end.h"
#include "platform/render/screen.h"
#include "platform/web/page.h"
#include "harness/recorder.h"
#include "harness/session.h"
#include "harness/shot_gesture.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace app::web {

namespace {

harness::Session* probed = nullptr;
const platform::desktop::FrontEnd* probed_front_end = nullptr;
std::string answer;  // the last answer, kept until the next call

const char* reply(const nlohmann::json& j) {
  answer = j.dump();
  return answer.c_str();
}

// Screen pixels (origin bottom-left, y up) to the page's CSS pixels (origin top-left).
nlohmann::json css_point(platform::Vec2 p) {
  const platform::Vec2 screen = probed->engine().system<platform::Screen>()->size();
  int w = 0, h = 0;
  platform::web::page_size(w, h);
  return {p.x * w / screen.x, (screen.y - p.y) * h / screen.y};
}

// The centre of a full-screen ad's close control, when one covers the game.
nlohmann::json ad_close() {
  if (!platform::desktop::ad_covers_app(probed->engine())) return nullptr;
  const platform::Vec2 screen = probed->engine().system<platform::Screen>()->size();
  const platform::Vec2 c = platform::desktop::ad_overlay_layout(screen).close.centre();
  return css_point({c.x, screen.y - c.y});  // the layout's origin is top-left
}

// The message the front end shows over the game now, if any.
nlohmann::json notice() {
  const auto& n = probed_front_end->notice();
  if (!n.showing(probed->engine().time().unscaled_time())) return nullptr;
  return n.text();
}

}  // namespace

// Real frame times and the part of them spent working, overall and in the frames a ball rolled.
nlohmann::json frame_figures(bool rolling) {
  const platform::desktop::FrameFigures f = probed_front_end->stats().figures(rolling);
  return {{"frames", f.frames}, {"frame_ms_median", f.interval_median_ms}, {"work_ms_median", f.work_median_ms},
          {"work_ms_p95", f.work_p95_ms}};
}

void set_probed(harness::Session* session, const platform::desktop::FrontEnd* front_end) {
  probed = session;
  probed_front_end = front_end;
}

}  // namespace app::web

using app::web::probed;
using app::web::probed_front_end;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* minigolf_probe_state() {
  if (!probed) return app::web::reply(nullptr);
  const auto o = harness::outcome_of(*probed);
  const platform::Vec2 screen = probed->engine().system<platform::Screen>()->size();
  return app::web::reply({{"scene", o.scene}, {"status", o.status}, {"level", o.level}, {"coins", o.coins},
                          {"levels_unlocked", o.levels_unlocked}, {"ball_at_rest", probed->ball() && probed->ball_at_rest()},
                          {"screen", {screen.x, screen.y}}, {"ad_close", app::web::ad_close()},
                          {"scenes_loaded", probed->engine().scenes_loaded()}, {"notice", app::web::notice()}});
}

EMSCRIPTEN_KEEPALIVE const char* minigolf_probe_frames() {
  if (!probed_front_end) return app::web::reply(nullptr);
  return app::web::reply({{"all", app::web::frame_figures(false)}, {"while_ball_rolls", app::web::frame_figures(true)}});
}

EMSCRIPTEN_KEEPALIVE const char* minigolf_probe_tap_point(const char* binding) {
  if (!probed || !binding) return app::web::reply(nullptr);
  const auto at = probed->tap_point(binding);
  return app::web::reply(at ? app::web::css_point(*at) : nlohmann::json());
}

EMSCRIPTEN_KEEPALIVE const char* minigolf_probe_shot(float heading, float power) {
  if (!probed || !probed->ball()) return app::web::reply({{"error", "no ball in the scene"}});
  std::string why;
  const auto g = harness::shot_gesture(probed->engine(), *probed->ball(), heading, power, &why);
  if (!g) return app::web::reply({{"error", why}});
  return app::web::reply({{"from", app::web::css_point(g->from)}, {"to", app::web::css_point(g->to)}});
}

}  // extern "C"
