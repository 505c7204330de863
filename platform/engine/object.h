/*
 * Ties one Transform, which holds the parent and child links, to a list of owned components and a
 * cached active state. Hierarchy queries go through the transform; component queries scan the list
 * in attachment order and skip components being destroyed. Engine, a friend, constructs objects
 * and fills in their handle and registry index.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform in a hierarchy, and its components.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

class Object {
 public:
  // The handle table, the engine's registry and the transform refer to the object by address, so
  // it can't be copied.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  Engine& engine() const { return *engine_; }
  Handle handle() const { return handle_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }
  void set_parent(Object* parent, bool keep_world = true) {
    transform_.set_parent(parent ? &parent->transform() : nullptr, keep_world);
  }

  // The object and its descendants survive scene loads (applies to its root).
  bool survives_loads() const;
  int scene_serial() const { return scene_serial_; }
  bool destroy_pending() const { return destroy_pending_; }

  template <class T, class... A>
  T& add_component(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    // Stays valid after the move: the vector holds pointers, so its growth does not relocate the
    // component.
    T& ref = *c;
    attach(std::move(c), typeid(T).name());
    return ref;
  }

  template <class T>
  T* get_component() const {
    // The cast also matches bases and interfaces of a component, so T need not be the type that
    // was added.
    for (const auto& c : components_)
      if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroying_) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroying_) out.push_back(p);
    return out;
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    // Depth first, this object before its children. Without include_inactive, an inactive object
    // hides its whole subtree.
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto p = get_component<T>()) return p;
    for (Transform* ch : transform_.children())
      if (auto p = ch->object().get_component_in_children<T>(include_inactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  template <class T>
  T* get_component_in_parent() const {
    // The search starts at this object itself and ignores active state.
    for (const Object* o = this; o; o = o->parent())
      if (auto p = o->get_component<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* find_component(std::string_view type_name) const;

 private:
  friend class Engine;
  friend class Transform;
  Object(Engine& engine, std::string name);

  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (T* p : get_components<T>()) out.push_back(p);
    for (Transform* ch : transform_.children()) ch->object().collect_in_children<T>(out, include_inactive);
  }
  void attach(std::unique_ptr<Component> c, const char* mangled_type);
  // Called after parenting changed.
  void hierarchy_changed(bool was_active);
  void refresh_active();

  Engine* engine_;
  // Empty during construction; create_object assigns it once the object exists.
  Handle handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  // Cached result of active_self_, the parent's state and destroy_pending_; refresh_active keeps
  // it current.
  bool active_in_hierarchy_ = true;
  // Meaningful on a root only, as survives_loads() climbs there to read it.
  bool survives_loads_ = false;
  bool destroy_pending_ = false;
  // The engine's scene counter at the time of creation.
  int scene_serial_ = 0;
  // Position in the engine's objects_, rewritten when flush_destroyed compacts that list.
  std::size_t engine_index_ = 0;
  // Declared before components_ so that it is destroyed after them.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
