#include "harness/replay.h"

#include "platform/device/date_time.h"
#include "platform/engine/binding.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/services/ad_screen.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_input_system.h"
#include "harness/recorder.h"
#include "harness/session.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace harness {

namespace {

constexpr std::size_t kProblemsKept = 5;

const std::string& text_arg(const platform::OutsideEvent& e, std::size_t i) { return std::get<std::string>(e.args[i]); }
double number_arg(const platform::OutsideEvent& e, std::size_t i) { return std::get<double>(e.args[i]); }

std::optional<int> whole(double v, double min, double max) {
  if (!(v >= min && v <= max) || std::floor(v) != v) return std::nullopt;
  return static_cast<int>(v);
}

// One recorded event, as it first reached the game; no frame runs here.
Step apply(Session& s, const platform::OutsideEvent& e) {
  platform::Engine& engine = s.engine();
  using K = platform::OutsideKind;
  switch (e.kind) {
    case K::press:
      platform::Input::of(engine).press(static_cast<float>(number_arg(e, 0)), static_cast<float>(number_arg(e, 1)));
      return Step::done();
    case K::move:
      platform::Input::of(engine).move(static_cast<float>(number_arg(e, 0)), static_cast<float>(number_arg(e, 1)));
      return Step::done();
    case K::release: platform::Input::of(engine).release(); return Step::done();
    case K::click:
    case K::back: {
      std::string why;
      if (!platform::press_button_by_binding(engine, text_arg(e, 0), &why)) return Step::fail(why);
      return Step::done();
    }
    case K::call: {
      std::string why;
      const auto binding = platform::parse_binding(text_arg(e, 0), &why);
      if (!binding) return Step::fail(fmt::format("'{}' is not Component.operation(args): {}", text_arg(e, 0), why));
      return s.call_now(*binding);
    }
    case K::type: return s.type_now(text_arg(e, 0), text_arg(e, 1));
    case K::text: platform::UiInputSystem::of(engine).type(text_arg(e, 0)); return Step::done();
    case K::erase:
      if (platform::InputField* f = platform::UiInputSystem::of(engine).pointer().focused()) f->erase_last();
      return Step::done();
    case K::ad_close: platform::AdScreen::of(engine).close(); return Step::done();
    case K::app_state: s.set_app_state(text_arg(e, 0) == "foreground"); return Step::done();
    case K::network: s.set_network(text_arg(e, 0) == "on"); return Step::done();
    case K::ads: s.set_ad_fill(text_arg(e, 0) == "fill"); return Step::done();
    case K::screen: {
      const auto w = whole(number_arg(e, 0), 1, 1 << 16), h = whole(number_arg(e, 1), 1, 1 << 16);
      if (!w || !h) return Step::fail("a screen size must be whole pixels above 0");
      if (auto* screen = engine.system<platform::Screen>()) screen->set_size(*w, *h);
      return Step::done();
    }
    case K::clock: return s.set_clock(text_arg(e, 0));
    case K::clock_move: s.move_clock(number_arg(e, 0)); return Step::done();
    case K::pref_int: {
      const auto v =
          whole(number_arg(e, 1), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
      if (!v) return Step::fail("a saved number must be a 32-bit whole number");
      s.set_pref_int(text_arg(e, 0), *v);
      return Step::done();
    }
    case K::pref_text: s.set_pref_text(text_arg(e, 0), text_arg(e, 1)); return Step::done();
    case K::pref_delete: s.delete_pref(text_arg(e, 0)); return Step::done();
    case K::remote: s.set_remote(text_arg(e, 0), text_arg(e, 1)); return Step::done();
    case K::load_scene: {
      const auto index = whole(number_arg(e, 0), 0, 1 << 20);
      if (!index) return Step::fail("a scene index must be a whole number from 0");
      std::string why;
      if (!engine.load_scene_now(*index, &why)) return Step::fail(why);
      return Step::done();
    }
  }
  return Step::fail(fmt::format("no event \"{}\"", e.name()));
}

std::string describe_event(const platform::OutsideEvent& e) {
  std::string out(e.name());
  for (const auto& a : e.args)
    std::visit([&](const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) out += fmt::format(" \"{}\"", v);
      else out += fmt::format(" {}", v);
    }, a);
  return out;
}

std::string describe_ball(const std::optional<platform::Vec3>& b) {
  return b ? fmt::format("({}, {}, {})", b->x, b->y, b->z) : std::string("no ball");
}

}  // namespace

ReplayResult replay(const Recording& r) {
  SessionOptions options;
  options.random_seed = r.start.seed;
  if (r.start.services.is_null()) options.steady_services = true;
  else options.services_settings = r.start.services;
  Session s(options);
  platform::Engine& engine = s.engine();
  for (const auto& p : r.start.prefs) {
    if (const auto* i = std::get_if<std::int32_t>(&p.value)) s.store().set_int(p.key, *i);
    else s.store().set_text(p.key, std::get<std::string>(p.value));
  }
  s.clock().set(platform::date_time_at(platform::Micros(r.start.clock_us)));
  s.network().set_reachable(r.start.network);
  platform::AdScreen::of(engine).auto_close = r.start.ads_close_themselves;
  if (auto* screen = engine.system<platform::Screen>()) screen->set_size(r.start.screen_width, r.start.screen_height);

  ReplayResult out;
  TrajectoryHash hash;
  double t = s.runtime().now();
  for (const RecordedFrame& f : r.frames) {
    const std::size_t number = ++out.frames;
    for (const auto& e : f.events) {
      Step st;
      try {
        st = apply(s, e);
      } catch (const std::exception& ex) {
        st = Step::fail(ex.what());
      }
      if (!st && out.problems.size() < kProblemsKept)
        out.problems.push_back(fmt::format("frame {}: {} could not be carried out: {}", number, describe_event(e), st.error));
    }
    t = f.at ? *f.at : t + f.dt;
    s.runtime().advance_to(t);
    const auto ball = ball_position(s);
    hash.add(number, ball);
    if (!out.ball_differs_at && ball != f.ball) {
      out.ball_differs_at = number;
      out.ball_difference = fmt::format("the ball is at {}, the recording has {}", describe_ball(ball), describe_ball(f.ball));
    }
  }
  out.outcome = outcome_of(s);
  out.hash = hash.value();
  return out;
}

}  // namespace harness
