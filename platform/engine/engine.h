#pragma once
// The frame loop, scene objects, scenes and their loading, time, delayed calls and tasks.
//
// One frame: pointer input sampled -> fixed steps (fixed_update of all, physics step, trigger
// reports) -> update -> tasks -> delayed calls -> late_update -> render -> destruction -> scene load.
#include "platform/engine/component.h"
#include "platform/engine/delayed_calls.h"
#include "platform/engine/object.h"
#include "platform/engine/task_scheduler.h"
#include "platform/engine/time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

namespace detail {
void log_hook_error(const Component& c, std::string_view hook, const char* what);
}

// A part of the platform that takes part in the frame (input, physics, rendering, audio...).
class System {
 public:
  virtual ~System() = default;
  virtual void begin_frame() {}
  virtual void fixed_step(float /*dt*/) {}
  virtual void after_fixed_step() {}
  virtual void render() {}
  virtual void end_frame() {}
  // Before a scene's objects are destroyed for a load, and after the new scene is built.
  virtual void scene_unloading() {}
  virtual void scene_loaded() {}
};

struct SceneInfo {
  std::string name;
  std::function<void(Engine&)> build;
};

// An object template: builds a fresh copy of the object tree each time it is instanced.
struct Template {
  std::string name;
  std::function<Object&(Engine&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// A scene loading in the background: progress rises to 0.9 while loading; the scene replaces the
// current one once loaded and allowed to activate, then progress reads 1 and done is true.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool is_done() const { return done_; }
  bool allow_scene_activation = true;
  int scene_index() const { return index_; }

 private:
  friend class Engine;
  int index_ = -1;
  double started_ = 0;
  float progress_ = 0;
  bool done_ = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- frame loop
  // Runs one frame; real_now is the real clock in seconds since start (monotonic).
  void frame(double real_now);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // Real seconds a background load takes before it can activate.
  double async_load_seconds = 0.25;
  // Fixed steps run at most this many times in one frame; the rest of the time is dropped.
  int max_fixed_steps_per_frame = 8;

  // ---- systems
  template <class S, class... A>
  S& add_system(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  // A system made by a factory of its own.
  template <class S>
  S& add_system(std::unique_ptr<S> system) {
    S& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class S>
  S* system() const {
    for (const auto& s : systems_)
      if (auto p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
  }

  // ---- objects
  Object& create_object(std::string name, Object* parent = nullptr);
  Object& instantiate(const Template& t, std::optional<Vec3> position = std::nullopt,
                      std::optional<Quat> rotation = std::nullopt, Object* parent = nullptr);
  // Queued; takes effect at the end of the frame (or after delay scaled seconds).
  void destroy(Object& object, double delay = 0);
  void destroy(Component& component);
  void keep_across_loads(Object& object);

  // Active objects only, unless include_inactive.
  Object* find(std::string_view name, bool include_inactive = false) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_objects_with_tag(std::string_view tag) const;
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    for (Object* o : objects_)
      if (o && !o->destroy_pending_ && (include_inactive || o->active_in_hierarchy_))
        if (auto p = o->get_component<T>()) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    for (Object* o : objects_)
      if (o && !o->destroy_pending_ && (include_inactive || o->active_in_hierarchy_))
        for (T* p : o->get_components<T>()) out.push_back(p);
    return out;
  }
  // Every live component with this type name, shown or hidden.
  std::vector<Component*> find_components(std::string_view type_name) const;
  const std::vector<Object*>& objects() const { return objects_; }
  std::size_t object_count() const;

  // ---- scenes
  void set_build_list(std::vector<SceneInfo> scenes);
  const std::vector<SceneInfo>& build_list() const { return scenes_; }
  int scene_index(std::string_view name) const;  // -1 if not in the build list
  // The load happens after the current frame; an unknown scene is logged and ignored.
  bool load_scene(std::string_view name);
  bool load_scene(int index);
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
  std::shared_ptr<AsyncLoad> load_scene_async(int index);
  const std::string& active_scene_name() const { return active_scene_name_; }
  int active_scene_index() const { return active_scene_index_; }
  int scenes_loaded() const { return scene_serial_; }
  // Loads a scene at once, outside any frame (start-up, tests). False, with the reason in *error,
  // when there is no such scene or its builder failed (what it built before failing stays).
  bool load_scene_now(int index, std::string* error = nullptr);

  // Reports a trigger entry to the object's components (the physics world calls it).
  void dispatch_trigger_enter(Object& target, Collider& other);
  std::size_t pending_delayed_calls() const { return calls_.size(); }
  std::size_t running_tasks() const { return tasks_.size(); }
  // Exceptions caught from hooks, delayed calls, tasks and bindings, each logged at error level;
  // the soak counts them.
  std::size_t hook_errors() const { return hook_errors_; }

 private:
  friend class Component;
  friend class Object;
  friend void detail::log_hook_error(const Component& c, std::string_view hook, const char* what);

  struct DelayedDestroy {
    double due;
    Handle object;
  };

  // By index: a hook run inside a system's pass may add a system (the first sound played from a
  // trigger report adds the audio system), which would invalidate a range-for.
  template <class F>
  void each_system(F f) {
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }
  DelayedCalls& delayed_calls() { return calls_; }
  detail::TaskScheduler& tasks() { return tasks_; }

  // lifecycle and hook dispatch (engine.cpp)
  void register_component(Component& c);
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void call_on_disable(Component& c);
  void call_on_destroy(Component& c);
  void queue_start(Component& c);
  void drop_hook(Component& c, int list);
  void run_starts();
  void run_fixed_steps();
  void run_updates(int list, void (Component::*hook)(), const char* name);
  bool lifecycle_suspended() const { return suspend_depth_ > 0; }
  void begin_suspend() { ++suspend_depth_; }
  void end_suspend();

  // the object registry (object_registry.cpp)
  void mark_destroy(Object& o);
  void run_delayed_destroys();
  void flush_destroyed();
  void destroy_now(Object& o);
  void destroy_component_now(Component& c);
  // Takes a component out of every list and the handle table; its hooks have run.
  void release(Component& c);

  // scene loading (scene_loading.cpp)
  bool valid_build_index(int index) const;
  void apply_scene_load();
  bool replace_scene(int index, std::string* error);

  Time time_;
  double last_real_ = 0;
  bool first_frame_ = true;
  std::vector<std::unique_ptr<System>> systems_;

  std::vector<Object*> objects_;        // creation order; null once destroyed (compacted at flush)
  std::vector<Component*> components_;  // creation order; same
  // Per frame hook, the components that may have it (creation order; null once dropped).
  std::vector<Component*> hook_lists_[Component::kHookLists];
  bool hook_lists_dirty_ = false;
  // By mangled type name (stable addresses: components point at theirs).
  std::unordered_map<std::string, detail::TypeHooks> type_hooks_;
  // Handles, looked up when served: a hook run on the way may already have destroyed an entry.
  std::vector<Handle> destroy_queue_;
  std::vector<Handle> component_destroy_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<Handle> start_queue_;
  std::vector<Handle> suspended_;  // created while a scene or template was being built
  int suspend_depth_ = 0;
  bool in_flush_ = false;

  DelayedCalls calls_;
  detail::TaskScheduler tasks_{time_};

  std::vector<SceneInfo> scenes_;
  std::string active_scene_name_;
  int active_scene_index_ = -1;
  int scene_serial_ = 0;
  std::optional<int> pending_load_;
  std::vector<std::shared_ptr<AsyncLoad>> async_loads_;
  std::size_t hook_errors_ = 0;
};

}  // namespace platform
