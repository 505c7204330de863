#pragma once
// Base of every component: lifecycle hooks, delayed calls, tasks, and the operations and fields it
// publishes by name.
#include "platform/engine/binding.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

namespace detail {
class TaskScheduler;
// Which per-frame hooks a component type leaves as the base one: learnt from the first instance
// that calls a base hook, and shared by every instance of the type.
struct TypeHooks {
  bool lacks[3] = {};
};
}
class Collider;
class Engine;
class Object;
class Transform;

class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // lifecycle hooks, called by the engine in its frame order. The per-frame ones left as they are
  // here take the component off that hook's list at their first call, so frames skip them.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() { drop_hook(kUpdateHook); }
  virtual void late_update() { drop_hook(kLateUpdateHook); }
  virtual void fixed_update() { drop_hook(kFixedUpdateHook); }
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  Object& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  Handle handle() const { return handle_; }
  const std::string& type_name() const { return type_name_; }

  bool enabled() const { return enabled_; }
  // Destroyed at the end of this frame (or being destroyed now).
  bool destroy_pending() const { return destroying_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const;

  // Delayed calls in scaled seconds: kept while the object is hidden, dropped when the component is
  // destroyed. The name identifies the call for is_invoking / cancel_invoke.
  template <class T>
  void invoke(void (T::*method)(), double seconds, std::string name) {
    T* self = static_cast<T*>(this);
    schedule_call(std::move(name), seconds, -1, [self, method] { (self->*method)(); });
  }
  template <class T>
  void invoke_repeating(void (T::*method)(), double seconds, double rate, std::string name) {
    T* self = static_cast<T*>(this);
    schedule_call(std::move(name), seconds, rate, [self, method] { (self->*method)(); });
  }
  // By the name of a published operation without arguments.
  void invoke(const std::string& operation, double seconds);
  bool is_invoking(const std::string& name) const;
  bool is_invoking() const;
  void cancel_invoke(const std::string& name);
  void cancel_invoke();

  // Tasks end when the object is hidden or destroyed, or here.
  TaskId start_task(Task task);
  void stop_task(TaskId id);
  void stop_all_tasks();
  std::size_t running_task_count() const;

  // Published operations and object-valued fields.
  struct Operation {
    std::string name;
    std::size_t arity;
    std::function<void(const Args&)> call;
  };
  struct Field {
    std::string name;
    std::function<std::vector<Object*>()> objects;  // one entry, or one per array index
  };
  const std::vector<Operation>& operations() const { return operations_; }
  const std::vector<Field>& fields() const { return fields_; }
  const Operation* find_operation(std::string_view name) const;
  // Throws std::invalid_argument when there is no such operation or the arguments do not fit.
  void call(std::string_view operation, const Args& args);
  // The object a published field names (index for array fields), or null.
  Object* field_object(std::string_view name, std::optional<std::size_t> index = std::nullopt) const;

 protected:
  Component() = default;

  template <class T, class... P>
  void publish(std::string name, void (T::*method)(P...)) {
    T* self = static_cast<T*>(this);
    operations_.push_back({std::move(name), sizeof...(P), [self, method](const Args& args) {
                             call_with(self, method, args, std::index_sequence_for<P...>{});
                           }});
  }
  void publish(std::string name, std::size_t arity, std::function<void(const Args&)> call) {
    operations_.push_back({std::move(name), arity, std::move(call)});
  }
  void publish_field(std::string name, std::function<std::vector<Object*>()> objects) {
    fields_.push_back({std::move(name), std::move(objects)});
  }
  // A field that is a Ref to an object or a component, or a vector of them.
  template <class R>
  void publish_field(std::string name, R* field) {
    publish_field(std::move(name), [field] { return objects_of(*field); });
  }

 private:
  friend class Engine;
  friend class Object;
  friend class detail::TaskScheduler;

  template <class T, class... P, std::size_t... I>
  static void call_with(T* self, void (T::*method)(P...), const Args& args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(P))
      throw std::invalid_argument("expected " + std::to_string(sizeof...(P)) + " argument(s), got " +
                                  std::to_string(args.size()));
    (self->*method)(arg_as<std::remove_cvref_t<P>>(args[I], I)...);
  }
  static Object* object_of(Object* o) { return o; }
  static Object* object_of(Component* c) { return c ? &c->object() : nullptr; }
  template <class T>
  static std::vector<Object*> objects_of(const Ref<T>& r) {
    return {object_of(r.get())};
  }
  template <class T>
  static std::vector<Object*> objects_of(T* const& p) {
    return {object_of(p)};
  }
  template <class T>
  static std::vector<Object*> objects_of(const std::vector<T>& v) {
    std::vector<Object*> out;
    for (const auto& e : v) out.push_back(objects_of(e).front());
    return out;
  }

  void schedule_call(std::string name, double seconds, double repeat, std::function<void()> fn);
  static constexpr int kUpdateHook = 0, kLateUpdateHook = 1, kFixedUpdateHook = 2, kHookLists = 3;
  void drop_hook(int list);

  Object* object_ = nullptr;
  Handle handle_;
  std::string type_name_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_called_ = false;  // on_enable ran and on_disable has not yet
  bool started_ = false;
  bool start_queued_ = false;
  bool destroying_ = false;
  bool live_ = false;  // false while its scene or template is still being built
  std::size_t engine_index_ = 0;
  std::size_t hook_slot_[kHookLists] = {};
  bool in_hook_list_[kHookLists] = {};
  detail::TypeHooks* type_hooks_ = nullptr;
  std::vector<Operation> operations_;
  std::vector<Field> fields_;
  std::vector<detail::TaskState*> tasks_;
};

}  // namespace platform
