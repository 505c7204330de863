#pragma once
// Liveness-checked references: a handle is a slot index plus the slot's generation, so a handle to
// a destroyed object reads absent instead of dangling.
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Object;
class Component;

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no object
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
  friend auto operator<=>(const Handle&, const Handle&) = default;  // by index, then generation
};

// Thrown when an absent reference is used where its object must exist; the engine catches it per
// hook call and logs it with the component's name.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

class HandleTable {
 public:
  Handle add(Object* o) { return add_slot(o, nullptr); }
  Handle add(Component* c) { return add_slot(nullptr, c); }
  void remove(Handle h);
  Object* object(Handle h) const {
    const Slot* s = slot(h);
    return s ? s->object : nullptr;
  }
  Component* component(Handle h) const {
    const Slot* s = slot(h);
    return s ? s->component : nullptr;
  }
  std::size_t live_count() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    Component* component = nullptr;
    std::uint32_t generation = 1;
  };
  const Slot* slot(Handle h) const {
    if (!h || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? &s : nullptr;
  }
  Handle add_slot(Object* o, Component* c);
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

// One table per process: handles stay comparable across scene loads and runtimes.
HandleTable& handles();

[[noreturn]] void throw_missing(const char* type);

// Through the base, so a component's own member named `handle` (a field of the game's) does not
// hide it.
template <class T>
Handle handle_of(const T& p) {
  using Owner = std::conditional_t<std::is_base_of_v<Component, T>, Component, T>;
  return static_cast<const Owner&>(p).handle();
}

}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p ? detail::handle_of(*p) : Handle{}) {}
  Ref(T& p) : handle_(detail::handle_of(p)) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : handle_(other.handle()) {}

  T* get() const {
    if constexpr (std::is_same_v<T, Object>) {
      return detail::handles().object(handle_);
    } else {
      return static_cast<T*>(detail::handles().component(handle_));
    }
  }
  T& operator*() const { return checked(); }
  T* operator->() const { return &checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T& checked() const {
    T* p = get();
    if (!p) detail::throw_missing(typeid(T).name());
    return *p;
  }
  Handle handle_{};
};

}  // namespace platform
