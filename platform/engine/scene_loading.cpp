// Scenes: the build list, loads that take effect after the frame, background loads with progress,
// and replacing the current scene's objects with a freshly built scene.
#include "platform/device/log.h"
#include "platform/engine/engine.h"

#include <algorithm>

namespace platform {

void Engine::set_build_list(std::vector<SceneInfo> scenes) { scenes_ = std::move(scenes); }

// With duplicate names the first entry wins; -1 means the name is unknown.
int Engine::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Engine::valid_build_index(int index) const {
  if (index >= 0 && index < static_cast<int>(scenes_.size())) return true;
  log::error("Scene with build index {} couldn't be loaded: the build list has {} scenes", index, scenes_.size());
  return false;
}

namespace {
void log_not_in_build_list(std::string_view name) {
  log::error("Scene '{}' couldn't be loaded because it is not in the build list", name);
}
}  // namespace

bool Engine::load_scene(std::string_view name) {
  const int i = scene_index(name);
  if (i < 0) {
    log_not_in_build_list(name);
    return false;
  }
  return load_scene(i);
}

bool Engine::load_scene(int index) {
  if (!valid_build_index(index)) return false;
  // A later request in the same frame replaces this one. Returning true means accepted, not
  // loaded.
  pending_load_ = index;
  return true;
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(std::string_view name) {
  const int i = scene_index(name);
  if (i < 0) {
    log_not_in_build_list(name);
    return nullptr;
  }
  return load_scene_async(i);
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(int index) {
  if (!valid_build_index(index)) return nullptr;
  auto load = std::make_shared<AsyncLoad>();
  load->index_ = index;
  load->started_ = time_.unscaled_time_;
  async_loads_.push_back(load);
  return load;
}

void Engine::apply_scene_load() {
  if (pending_load_) {
    const int index = *pending_load_;
    // Cleared before the switch, so a load requested while the new scene is being built stays
    // pending for the next call.
    pending_load_.reset();
    replace_scene(index, nullptr);
  }
  if (async_loads_.empty()) return;
  std::vector<std::shared_ptr<AsyncLoad>> keep;
  std::vector<std::shared_ptr<AsyncLoad>> ready;
  for (auto& l : async_loads_) {
    const double elapsed = time_.unscaled_time_ - l->started_;
    // The floor avoids dividing by zero when async_load_seconds is 0.
    const double span = std::max(async_load_seconds, 1e-6);
    // Capped at 0.9 until the scene is really switched: 1 s into a 2 s load reads 0.45, and 5 s in
    // still reads 0.9 if activation is held back.
    l->progress_ = static_cast<float>(std::min(0.9, 0.9 * elapsed / span));
    // At most one load activates per call; others that are due wait for a later one.
    if (elapsed >= async_load_seconds && l->allow_scene_activation && ready.empty()) ready.push_back(l);
    else keep.push_back(l);
  }
  // Stored before the switch, so loads started while the new scene is built are added to the live
  // list and not overwritten.
  async_loads_ = std::move(keep);
  for (auto& l : ready) {
    replace_scene(l->index_, nullptr);
    l->progress_ = 1;
    l->done_ = true;
  }
}

// Switches during the call itself, unlike load_scene, which waits for apply_scene_load.
bool Engine::load_scene_now(int index, std::string* error) {
  if (!valid_build_index(index)) {
    if (error) *error = fmt::format("no scene with build index {} (the build list has {})", index, scenes_.size());
    return false;
  }
  return replace_scene(index, error);
}

bool Engine::replace_scene(int index, std::string* error) {
  // Systems hear of the unload while the old objects still exist.
  each_system([&](System& s) { s.scene_unloading(); });
  // Roots are enough, since mark_destroy covers their descendants and survival is decided at the
  // root.
  for (Object* o : objects_)
    if (o && !o->parent() && !o->survives_loads_) mark_destroy(*o);
  // Flushed while the active scene's name and serial still describe the old scene, so destroy
  // hooks read those.
  flush_destroyed();
  const SceneInfo& scene = scenes_[static_cast<std::size_t>(index)];
  active_scene_index_ = index;
  active_scene_name_ = scene.name;
  // Raised before the build, so objects it creates carry the new serial while survivors keep their
  // old one.
  ++scene_serial_;
  bool built = true;
  begin_suspend();
  try {
    // A scene without a build function loads empty and counts as a success. After a
    // std::exception, objects built so far remain, the suspension still ends and systems still get
    // scene_loaded; only the log, the error text and the false result tell of the failure.
    if (scene.build) scene.build(*this);
  } catch (const std::exception& e) {
    const std::string why = fmt::format("building scene \"{}\" failed: {}", active_scene_name_, e.what());
    log::error("{}", why);
    if (error) *error = why;
    built = false;
  }
  end_suspend();
  each_system([&](System& s) { s.scene_loaded(); });
  return built;
}

}  // namespace platform
