#include "platform/engine/component.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <algorithm>

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::drop_hook(int list) {
  if (!in_hook_list_[list]) return;
  in_hook_list_[list] = false;
  Engine& e = engine();
  e.hook_lists_[list][hook_slot_[list]] = nullptr;
  e.hook_lists_dirty_ = true;
}

bool Component::is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!live_ || destroying_) return;
  if (enabled) {
    if (object_->active_in_hierarchy()) engine().activate_component(*this);
  } else if (enable_called_) {
    enable_called_ = false;
    engine().call_hook(*this, "on_disable", [this] { on_disable(); });
  }
}

void Component::schedule_call(std::string name, double seconds, double repeat, std::function<void()> fn) {
  Engine& e = engine();
  e.calls_.push_back({e.time_.time() + std::max(0.0, seconds), e.next_call_seq_++, handle_, std::move(name), repeat,
                      std::make_shared<std::function<void()>>(std::move(fn))});
  std::push_heap(e.calls_.begin(), e.calls_.end(), [](const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  });
}

void Component::invoke(const std::string& operation, double seconds) {
  const Operation* op = find_operation(operation);
  if (!op) {
    log::error("{}: no operation named {} to invoke", type_name_, operation);
    return;
  }
  auto call = op->call;
  schedule_call(operation, seconds, -1, [call] { call({}); });
}

bool Component::is_invoking(const std::string& name) const {
  const Engine& e = engine();
  return std::any_of(e.calls_.begin(), e.calls_.end(),
                     [&](const auto& c) { return !c.cancelled && c.component == handle_ && c.name == name; }) ||
         (e.current_call_ && !e.current_call_cancelled_ && e.current_call_->component == handle_ &&
          e.current_call_->name == name && e.current_call_->repeat >= 0);
}

bool Component::is_invoking() const {
  const Engine& e = engine();
  return std::any_of(e.calls_.begin(), e.calls_.end(),
                     [&](const auto& c) { return !c.cancelled && c.component == handle_; });
}

void Component::cancel_invoke(const std::string& name) {
  Engine& e = engine();
  for (auto& c : e.calls_)
    if (c.component == handle_ && c.name == name) c.cancelled = true;
  if (e.current_call_ && e.current_call_->component == handle_ && e.current_call_->name == name)
    e.current_call_cancelled_ = true;
}

void Component::cancel_invoke() {
  Engine& e = engine();
  for (auto& c : e.calls_)
    if (c.component == handle_) c.cancelled = true;
  if (e.current_call_ && e.current_call_->component == handle_) e.current_call_cancelled_ = true;
}

TaskId Component::start_task(Task task) {
  Task::Handle h = task.release();
  if (!h) return 0;
  if (!object_->active_in_hierarchy() || destroying_) {
    log::warning("{}: task not started because \"{}\" is inactive", type_name_, object_->name());
    h.destroy();
    return 0;
  }
  Engine& e = engine();
  auto* st = new detail::TaskState;
  st->id = e.next_task_id_++;
  st->owner = this;
  st->root = h;
  st->leaf = h;
  h.promise().state = st;
  tasks_.push_back(st);
  e.tasks_.emplace(st->id, st);
  const TaskId id = st->id;
  e.run_task(st);
  return id;
}

void Component::stop_task(TaskId id) {
  for (auto* st : tasks_)
    if (st->id == id) {
      engine().finish_task(st);
      return;
    }
}

void Component::stop_all_tasks() { engine().stop_tasks_of(*this); }

std::size_t Component::running_task_count() const { return tasks_.size(); }

const Component::Operation* Component::find_operation(std::string_view name) const {
  for (const auto& op : operations_)
    if (op.name == name) return &op;
  return nullptr;
}

void Component::call(std::string_view operation, const Args& args) {
  const Operation* op = find_operation(operation);
  if (!op) throw std::invalid_argument(type_name_ + " has no operation " + std::string(operation));
  op->call(args);
}

Object* Component::field_object(std::string_view name, std::optional<std::size_t> index) const {
  for (const auto& f : fields_) {
    if (f.name != name) continue;
    auto objs = f.objects();
    const std::size_t i = index.value_or(0);
    return i < objs.size() ? objs[i] : nullptr;
  }
  return nullptr;
}

}  // namespace platform
