#include "platform/ui/ui_layout.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

glm::mat3 translation(const Vec2& t) {
  glm::mat3 m(1);
  // glm indexes matrices by column, and the third column holds the offset.
  m[2] = glm::vec3(t, 1);
  return m;
}

// The rotation about the view axis and the scale of the object's transform, as a 2D matrix.
glm::mat3 rotation_scale(const Transform& tf) {
  const Quat q = tf.local_rotation();
  const Vec3 s = tf.local_scale();
  // The axes turn in 3D and then lose their z, so a 60 degree turn about the vertical axis shows
  // an element at half its width.
  const Vec3 ex = q * Vec3(s.x, 0, 0);
  const Vec3 ey = q * Vec3(0, s.y, 0);
  glm::mat3 m(1);
  m[0] = glm::vec3(ex.x, ex.y, 0);
  m[1] = glm::vec3(ey.x, ey.y, 0);
  return m;
}

Canvas* enabled_canvas(const Object& o) {
  Canvas* c = o.get_component<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

UiFrame root_frame(const Engine& engine, Canvas& canvas) {
  UiFrame f;
  f.canvas = &canvas;
  if (canvas.mode == CanvasMode::world) {
    if (const auto* rt = canvas.object().get_component<RectTransform>()) {
      f.min = -rt->size_delta * rt->pivot;
      f.max = rt->size_delta * (Vec2(1) - rt->pivot);
    }
    return f;
  }
  const Vec2 screen = screen_size(engine);
  f.portrait = screen.y > screen.x;
  const float s = canvas.scale_for(screen);
  const Vec2 half = screen / s * 0.5f;
  f.min = -half;
  f.max = half;
  f.to_screen = translation(screen * 0.5f) * glm::mat3(glm::vec3(s, 0, 0), glm::vec3(0, s, 0), glm::vec3(0, 0, 1));
  return f;
}

// The safe area of the screen in the parent's units, centred on its own middle.
UiFrame safe_area_frame(const UiFrame& parent, const Object& child) {
  const PixelRect safe = safe_area(child.engine());
  const float height = screen_size(child.engine()).y;
  // Pixels from the top, y down, to the layout's pixels from the bottom, y up.
  const glm::mat3 to_local = glm::inverse(parent.to_screen);
  const Vec2 a = Vec2(to_local * glm::vec3(safe.min.x, height - safe.max.y, 1));
  const Vec2 b = Vec2(to_local * glm::vec3(safe.max.x, height - safe.min.y, 1));
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  UiFrame f;
  f.canvas = parent.canvas;
  f.portrait = parent.portrait;
  f.min = -(hi - lo) * 0.5f;
  f.max = (hi - lo) * 0.5f;
  f.to_screen = parent.to_screen * translation((lo + hi) * 0.5f);
  return f;
}

UiFrame child_frame(const UiFrame& outer, const Object& child) {
  const RectTransform* rt = child.get_component<RectTransform>();
  if (!rt) return outer;
  const Object* up = child.parent();
  const SafeArea* sa = up ? up->get_component<SafeArea>() : nullptr;
  // A SafeArea element inside another covers what its parent covers (a panel over a panel still
  // goes under the banners); only its children keep to the safe area.
  const SafeArea* own = child.get_component<SafeArea>();
  const bool in_safe_area = sa && sa->enabled() && !(own && own->enabled()) &&
                            std::abs(glm::determinant(outer.to_screen)) > 1e-12f;
  const UiFrame parent = in_safe_area ? safe_area_frame(outer, child) : outer;
  RectTransform::Placement p{rt->anchor_min, rt->anchor_max, rt->pivot, rt->anchored_position, rt->size_delta};
  if (parent.portrait && rt->portrait) p = *rt->portrait;
  const Vec2 psize = parent.size();
  const Vec2 amin = parent.min + p.anchor_min * psize;
  const Vec2 amax = parent.min + p.anchor_max * psize;
  const Vec2 size = amax - amin + p.size_delta;
  const Vec2 pivot_at = glm::mix(amin, amax, p.pivot) + p.anchored_position;
  UiFrame f;
  f.canvas = parent.canvas;
  f.portrait = parent.portrait;
  f.min = -size * p.pivot;
  f.max = size * (Vec2(1) - p.pivot);
  f.to_screen = parent.to_screen * translation(pivot_at) * rotation_scale(child.transform());
  return f;
}

void collect(const UiFrame& frame, Object& o, std::vector<UiElement>& out) {
  out.push_back({&o, o.get_component<RectTransform>(), frame});
  for (Transform* ch : o.transform().children()) {
    Object& c = ch->object();
    if (!c.active_in_hierarchy() || c.destroy_pending()) continue;
    collect(child_frame(frame, c), c, out);
  }
}

int mode_rank(CanvasMode m) {
  switch (m) {
    case CanvasMode::world: return 0;
    case CanvasMode::screen_camera: return 1;
    case CanvasMode::screen_overlay: return 2;
  }
  return 2;
}

}  // namespace

std::array<Vec2, 4> UiFrame::corners() const {
  auto at = [&](float x, float y) { return Vec2(to_screen * glm::vec3(x, y, 1)); };
  return {at(min.x, min.y), at(min.x, max.y), at(max.x, max.y), at(max.x, min.y)};
}

std::optional<Vec2> UiFrame::to_local(const Vec2& screen) const {
  const float det = glm::determinant(to_screen);
  // A zero scale on either axis makes the determinant 0, and such a matrix has no inverse.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  return Vec2(glm::inverse(to_screen) * glm::vec3(screen, 1));
}

bool UiFrame::contains(const Vec2& screen) const {
  const auto p = to_local(screen);
  return p && p->x >= min.x && p->x <= max.x && p->y >= min.y && p->y <= max.y;
}

Vec2 UiFrame::normalized(const Vec2& local) const {
  const Vec2 s = size();
  // An axis with no extent gives 0 instead of a division by zero.
  return {s.x != 0 ? (local.x - min.x) / s.x : 0, s.y != 0 ? (local.y - min.y) / s.y : 0};
}

UiFrame ui_frame(const Object& object) {
  std::vector<const Object*> chain;
  for (const Object* o = &object; o; o = o->parent()) chain.push_back(o);
  // the top-most canvas lays the tree out
  std::size_t root = chain.size();
  for (std::size_t i = 0; i < chain.size(); ++i)
    if (enabled_canvas(*chain[i])) root = i;
  UiFrame f;
  if (root < chain.size()) {
    f = root_frame(object.engine(), *enabled_canvas(*chain[root]));
  } else {
    root = chain.size();
  }
  // Starts just below the root and ends at index 0, the object itself. With no canvas it starts
  // from the outermost ancestor and an empty frame.
  for (std::size_t i = root; i-- > 0;) f = child_frame(f, *chain[i]);
  return f;
}

std::vector<UiElement> ui_draw_order(const Engine& engine) {
  std::vector<Canvas*> roots;
  for (Object* o : engine.objects()) {
    if (!o || !o->active_in_hierarchy() || o->destroy_pending()) continue;
    Canvas* c = enabled_canvas(*o);
    if (!c) continue;
    bool nested = false;
    // A canvas below another enabled one is already collected as its descendant; as a root too it
    // would be listed twice.
    for (const Object* p = o->parent(); p && !nested; p = p->parent()) nested = enabled_canvas(*p) != nullptr;
    if (!nested) roots.push_back(c);
  }
  // The sort must be stable: canvases equal in mode and sort_order keep the order of
  // engine.objects().
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (mode_rank(a->mode) != mode_rank(b->mode)) return mode_rank(a->mode) < mode_rank(b->mode);
    return a->sort_order < b->sort_order;
  });
  std::vector<UiElement> out;
  for (Canvas* c : roots) collect(root_frame(engine, *c), c->object(), out);
  return out;
}

}  // namespace platform
