#include "harness/session.h"

#include "platform/device/date_time.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/engine/outside_events.h"
#include "platform/input/input.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"
#include "platform/services/services_config.h"
#include "platform/services/settings_fields.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_input_system.h"
#include "scenes/levels.h"
#include "harness/shot_gesture.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace harness {

namespace {

bool set_error(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// The live component of this type, preferring one that is shown and enabled (as bindings do).
platform::Component* live_component(const platform::Engine& engine, std::string_view type) {
  const auto found = engine.find_components(type);
  for (platform::Component* c : found)
    if (c->is_active_and_enabled()) return c;
  return found.empty() ? nullptr : found.front();
}

std::string scene_names(const platform::Engine& engine) {
  std::string out;
  for (const auto& s : engine.build_list()) out += (out.empty() ? "\"" : ", \"") + s.name + "\"";
  return out;
}

}  // namespace

Session::Session(SessionOptions options)
    : owned_(std::make_unique<scenes::Boot>(options)), boot_(*owned_), wait_out_ads_(options.wait_out_ads) {}

Session::Session(scenes::Boot& booted, bool wait_out_ads) : boot_(booted), wait_out_ads_(wait_out_ads) {}

Session::~Session() = default;

// ---------------------------------------------------------------- set-up

// Everything a session changes from outside is told to the engine's tap, so a play can be recorded.
void Session::set_pref_int(const std::string& key, std::int32_t value) {
  platform::note_outside(engine(), {platform::OutsideKind::pref_int, {key, static_cast<double>(value)}});
  store().set_int(key, value);
}

void Session::set_pref_text(const std::string& key, const std::string& value) {
  platform::note_outside(engine(), {platform::OutsideKind::pref_text, {key, value}});
  store().set_text(key, value);
}

void Session::delete_pref(const std::string& key) {
  platform::note_outside(engine(), {platform::OutsideKind::pref_delete, {key}});
  store().remove(key);
}

void Session::set_remote(const std::string& key, const std::string& value) {
  platform::note_outside(engine(), {platform::OutsideKind::remote, {key, value}});
  remote_settings().set_remote(key, value);
  remote_settings().set_activated(key, value);
}

Step Session::set_clock(std::string_view iso) {
  const auto t = platform::parse_iso(iso);
  if (!t) return Step::fail(fmt::format("\"{}\" is not a date as YYYY-MM-DD HH:MM:SS", iso));
  platform::note_outside(engine(), {platform::OutsideKind::clock, {platform::format_iso(*t)}});
  clock().set(*t);
  return Step::done();
}

void Session::move_clock(double seconds) {
  platform::note_outside(engine(), {platform::OutsideKind::clock_move, {seconds}});
  clock().advance(seconds);
}

void Session::set_network(bool reachable) {
  platform::note_outside(engine(), {platform::OutsideKind::network, {std::string(reachable ? "on" : "off")}});
  network().set_reachable(reachable);
}

void Session::set_ad_fill(bool fill) {
  platform::note_outside(engine(), {platform::OutsideKind::ads, {std::string(fill ? "fill" : "nofill")}});
  platform::set_all_ad_fill(engine(), fill);
}

void Session::set_app_state(bool foreground) {
  platform::note_outside(engine(), {platform::OutsideKind::app_state, {std::string(foreground ? "foreground" : "background")}});
  platform::AdNetwork::of(engine()).set_app_state(foreground ? platform::AppState::foreground
                                                             : platform::AppState::background);
}

// ---------------------------------------------------------------- scenes

const platform::AdScreen* Session::covering_ad() const {
  if (!wait_out_ads_) return nullptr;
  const auto* screen = engine().system<platform::AdScreen>();
  // One that waits for a close control (the window's) is the player's to close.
  return screen && screen->showing() && screen->auto_close ? screen : nullptr;
}

Step Session::wait_out_ad() {
  const platform::AdScreen* screen = covering_ad();
  if (!screen) return Step::done();
  const auto ad = *screen->showing();
  // The services' settings keep a countdown within bounds; an ad shown past them is still a fault.
  const double timeout = std::min(screen->remaining(), platform::settings::kMaxViewSeconds) + kDefaultTimeout;
  if (runtime().run_until([screen] { return !screen->showing(); }, timeout)) return Step::done();
  return Step::fail(fmt::format("the {} {} ad stayed on screen for {} s", ad.service, ad.format, timeout));
}

Step Session::launch() {
  if (Step s = wait_out_ad(); !s) return s;
  const auto& list = engine().build_list();
  if (list.empty() || !list.front().build)
    return Step::fail(fmt::format("launch: not available yet: the first scene{} has no builder",
                                  list.empty() ? "" : " \"" + list.front().name + "\""));
  return load_scene(0);
}

Step Session::load_scene(std::string_view name) {
  const int index = engine().scene_index(name);
  if (index < 0) return Step::fail(fmt::format("no scene \"{}\" in the build list ({})", name, scene_names(engine())));
  return load_scene(index);
}

Step Session::load_scene(int index) {
  platform::Engine& e = engine();
  const int count = static_cast<int>(e.build_list().size());
  if (index < 0 || index >= count)
    return Step::fail(fmt::format("no scene with build index {} (the build list has {})", index, count));
  if (!e.build_list()[static_cast<std::size_t>(index)].build)
    return Step::fail(fmt::format("not available yet: scene \"{}\" has no builder",
                                  e.build_list()[static_cast<std::size_t>(index)].name));
  platform::note_outside(e, {platform::OutsideKind::load_scene, {static_cast<double>(index)}});
  // The engine goes on with what a failing builder built; a script must hear of it.
  if (std::string why; !e.load_scene_now(index, &why)) return Step::fail(why);
  // one frame so the new scene's components have started
  runtime().step();
  return Step::done();
}

Step Session::load_scene_named_or_numbered(std::string_view text) {
  int index = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return load_scene(index);
  return load_scene(text);
}

// ---------------------------------------------------------------- time

Session::Deadline Session::deadline(double game_seconds) const {
  return {engine().time().time() + game_seconds,
          boot_.runtime().now() + game_seconds + platform::settings::kMaxViewSeconds};
}

bool Session::passed(const Deadline& d) const {
  return engine().time().time() > d.game || boot_.runtime().now() > d.real;
}

Step Session::wait(double seconds) {
  if (!(seconds > 0)) return Step::fail(fmt::format("cannot wait {} seconds", seconds));
  platform::Engine& e = engine();
  const double target = e.time().time() + seconds - 1e-9;
  // Scaled time stands still at time scale 0; give up after a generous real span.
  const bool reached = runtime().run_until([&] { return e.time().time() >= target; }, seconds * 10 + 10);
  if (!reached)
    return Step::fail(fmt::format("scaled time did not advance {} s (time scale {})", seconds, e.time().time_scale()));
  return Step::done();
}

Step Session::wait_until_scene(std::string_view name, double timeout) {
  platform::Engine& e = engine();
  if (e.scene_index(name) < 0)
    return Step::fail(fmt::format("no scene \"{}\" in the build list ({})", name, scene_names(e)));
  if (e.active_scene_name() == name) return Step::done();
  const bool reached = runtime().run_until([&] { return e.active_scene_name() == name; }, timeout);
  if (!reached)
    return Step::fail(fmt::format("scene \"{}\" not loaded within {} s, scene is \"{}\"", name, timeout, scene()));
  runtime().step();
  return Step::done();
}

Step Session::wait_until(const std::function<bool()>& done, double timeout, std::string_view what) {
  if (done()) return Step::done();
  if (runtime().run_until(done, timeout)) return Step::done();
  return Step::fail(fmt::format("{} did not happen within {} s", what, timeout));
}

void Session::settle() {
  const int before = engine().scenes_loaded();
  runtime().step();
  if (engine().scenes_loaded() != before) runtime().step();
}

game::BallControl* Session::ball() const { return game::BallControl::instance.get(); }

bool Session::ball_at_rest() const {
  const game::BallControl* b = ball();
  return b && is_at_rest(*b);
}

Step Session::wait_rest(double timeout) {
  if (!ball()) return Step::fail("no ball in the scene");
  const int scene_serial = engine().scenes_loaded();
  bool reached = runtime().run_until(
      [&] {
        // the level ended or the scene went away: nothing is rolling any more
        if (!ball() || engine().scenes_loaded() != scene_serial) return true;
        return ball_at_rest();
      },
      timeout);
  if (!reached) return Step::fail(fmt::format("the ball did not come to rest within {} s", timeout));
  return Step::done();
}

// ---------------------------------------------------------------- hands

Step Session::click(std::string_view binding) {
  if (Step s = wait_out_ad(); !s) return s;
  std::string why;
  if (!platform::press_button_by_binding(engine(), binding, &why)) return Step::fail(why);
  // Told once pressed: a press that found no button changed nothing.
  platform::note_outside(engine(), {platform::OutsideKind::click, {std::string(binding)}});
  settle();
  return Step::done();
}

platform::Button* Session::tap_target(std::string_view binding, platform::Vec2& centre, std::string& why) const {
  const auto wanted = platform::parse_binding(binding, &why);
  if (!wanted) {
    why = fmt::format("'{}' is not a binding: {}", binding, why);
    return nullptr;
  }
  const platform::Engine& e = engine();
  // A full-screen advertisement covers the whole app until it closes.
  if (const auto* screen = e.system<platform::AdScreen>(); screen && screen->showing()) {
    why = fmt::format("no button bound to {} can be tapped: an advertisement ({}) covers the screen", wanted->text(),
                      screen->showing()->format);
    return nullptr;
  }
  std::string covered;
  for (platform::Button* b : e.find_objects_of_type<platform::Button>()) {
    if (!b->usable() || !b->on_click.has_binding(*wanted)) continue;
    const auto corners = platform::ui_frame(b->object()).corners();
    const platform::Vec2 c = (corners[0] + corners[2]) * 0.5f;
    const platform::Button* top = platform::ui_hit_test(e, c);
    if (top == b) {
      centre = c;
      return b;
    }
    covered = fmt::format("'{}' is covered at its centre ({:.0f}, {:.0f}) by {}", b->object().name(), c.x, c.y,
                          top ? "'" + top->object().name() + "'" : std::string("something that is no button"));
  }
  why = covered.empty() ? fmt::format("no usable button is bound to {}", wanted->text())
                        : fmt::format("no button bound to {} can be tapped: {}", wanted->text(), covered);
  return nullptr;
}

bool Session::can_tap(std::string_view binding) const {
  platform::Vec2 centre;
  std::string why;
  return tap_target(binding, centre, why) != nullptr;
}

std::optional<platform::Vec2> Session::tap_point(std::string_view binding) const {
  platform::Vec2 centre;
  std::string why;
  if (!tap_target(binding, centre, why)) return std::nullopt;
  return centre;
}

Step Session::tap(std::string_view binding) {
  if (pointer_down_) return Step::fail("tap while the pointer is already down (release first)");
  if (Step s = wait_out_ad(); !s) return s;
  platform::Vec2 centre;
  std::string why;
  platform::Button* b = tap_target(binding, centre, why);
  if (!b) return Step::fail(why);
  const std::string name = b->object().name();
  auto& ui = platform::UiInputSystem::of(engine());
  const std::size_t clicks = ui.clicks();
  if (Step s = pointer_press(centre); !s) return s;
  runtime().step();
  if (Step s = pointer_release(); !s) return s;
  settle();
  if (ui.clicks() == clicks) return Step::fail(fmt::format("tapping '{}' did not click it", name));
  return Step::done();
}

Step Session::call(std::string_view text) {
  std::string why;
  const auto b = platform::parse_binding(text, &why);
  if (!b) return Step::fail(fmt::format("'{}' is not Component.operation(args): {}", text, why));
  return call(*b);
}

Step Session::call(const platform::Binding& b) {
  Step s = call_now(b);
  if (s) settle();
  return s;
}

Step Session::call_now(const platform::Binding& b) {
  platform::Component* target = live_component(engine(), b.component);
  if (!target) return Step::fail(fmt::format("no live {} for {}", b.component, b.text()));
  const auto* op = target->find_operation(b.operation);
  if (!op) {
    std::string known;
    for (const auto& o : target->operations()) known += (known.empty() ? "" : ", ") + o.name;
    return Step::fail(fmt::format("{} publishes no operation {} (published: {})", b.component, b.operation,
                                  known.empty() ? "none" : known));
  }
  if (op->arity != b.args.size())
    return Step::fail(fmt::format("{}.{} takes {} argument(s), got {}", b.component, b.operation, op->arity, b.args.size()));
  platform::note_outside(engine(), {platform::OutsideKind::call, {b.text()}});
  try {
    target->call(b.operation, b.args);
  } catch (const std::exception& ex) {
    // The engine would log it and go on; a script is told as well.
    platform::log::error("{}: {}: {}", b.component, b.text(), ex.what());
    return Step::fail(fmt::format("{} failed: {}", b.text(), ex.what()));
  }
  return Step::done();
}

Step Session::pointer_press(platform::Vec2 at) {
  platform::Input::of(engine()).press(at.x, at.y);
  pointer_down_ = true;
  return Step::done();
}

Step Session::pointer_move(platform::Vec2 to) {
  if (!pointer_down_) return Step::fail("drag without a press");
  platform::Input::of(engine()).move(to.x, to.y);
  return Step::done();
}

Step Session::pointer_release() {
  if (!pointer_down_) return Step::fail("release without a press");
  platform::Input::of(engine()).release();
  pointer_down_ = false;
  return Step::done();
}

Step Session::press(platform::Vec2 at) {
  if (pointer_down_) return Step::fail("press while the pointer is already down (release first)");
  if (Step s = wait_out_ad(); !s) return s;
  Step s = pointer_press(at);
  if (s) settle();
  return s;
}

Step Session::drag(platform::Vec2 to) {
  Step s = pointer_move(to);
  if (s) settle();
  return s;
}

Step Session::release() {
  Step s = pointer_release();
  if (s) settle();
  return s;
}

Step Session::type(std::string_view object, std::string_view text) {
  if (Step s = wait_out_ad(); !s) return s;
  Step s = type_now(object, text);
  if (s) settle();
  return s;
}

Step Session::type_now(std::string_view object, std::string_view text) {
  std::string why;
  platform::Object* o = find(object, &why);
  if (!o) return Step::fail(why);
  auto* field = o->get_component<platform::InputField>();
  if (!field) return Step::fail(fmt::format("{} has no input field", object));
  if (!field->usable())
    return Step::fail(fmt::format("the input field {} is {}", object,
                                  !o->active_in_hierarchy() ? "hidden" : !field->enabled() ? "disabled" : "not interactable"));
  platform::note_outside(engine(), {platform::OutsideKind::type, {std::string(object), std::string(text)}});
  field->type(text, true);
  return Step::done();
}

Step Session::shoot(float heading, float power) {
  if (Step s = wait_out_ad(); !s) return s;
  game::BallControl* b = ball();
  if (!b) return Step::fail("no ball in the scene");
  if (const auto st = status(); st != game::GameStatus::Playing)
    return Step::fail(fmt::format("the level is not being played (status {})", st ? game::status_name(*st) : "none"));
  if (!ball_at_rest()) return Step::fail("the ball is still rolling");
  std::string why;
  const auto gesture = shot_gesture(engine(), *b, heading, power, &why);
  if (!gesture) return Step::fail(why);
  if (Step s = pointer_press(gesture->from); !s) return s;
  runtime().step();
  for (int i = 1; i <= kDragFrames; ++i) {
    const float t = static_cast<float>(i) / kDragFrames;
    if (Step s = pointer_move(glm::mix(gesture->from, gesture->to, t)); !s) return s;
    runtime().step();
  }
  if (Step s = pointer_release(); !s) return s;
  // the release is seen in this frame and the strike lands in a fixed step of the next
  runtime().step(2);
  return Step::done();
}

// ---------------------------------------------------------------- looking

platform::Object* Session::find(std::string_view target, std::string* error) const {
  const platform::Engine& e = engine();
  const auto path = platform::parse_field_path(target);
  if (path)
    if (const platform::Component* c = live_component(e, path->component))
      return platform::field_path_object(*c, *path, error);
  platform::Object* named = nullptr;
  int same_name = 0;
  for (platform::Object* o : e.objects())
    if (o && !o->destroy_pending() && o->name() == target && ++same_name == 1) named = o;
  if (same_name > 1) {
    set_error(error, fmt::format("{} objects are named \"{}\": name one through its component's field", same_name, target));
    return nullptr;
  }
  if (named) return named;
  set_error(error, path ? fmt::format("no live {} and no object named \"{}\"", path->component, target)
                        : fmt::format("no object named \"{}\"", target));
  return nullptr;
}

std::optional<std::string> Session::text_of(std::string_view target, std::string* error) const {
  platform::Object* o = find(target, error);
  if (!o) return std::nullopt;
  if (const auto* t = o->get_component<platform::Text>()) return t->text;
  if (const auto* f = o->get_component<platform::InputField>()) return f->text();
  set_error(error, fmt::format("{} shows no text (no Text or InputField on \"{}\")", target, o->name()));
  return std::nullopt;
}

std::optional<game::GameStatus> Session::status() const {
  if (const game::GameManager* gm = game::GameManager::singleton.get()) return gm->gameStatus;
  return std::nullopt;
}

std::optional<int> Session::level() const {
  if (const game::GameManager* gm = game::GameManager::singleton.get()) return gm->currentLevelIndex;
  return std::nullopt;
}

std::size_t Session::event_count(const std::string& name) const { return analytics().count(name); }

std::size_t Session::log_count(std::string_view text) const { return platform::log::count_containing(text); }

}  // namespace harness
