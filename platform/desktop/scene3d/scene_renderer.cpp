#include "platform/desktop/scene3d/scene_renderer.h"

#include "platform/desktop/window/gl_program.h"
#include "platform/desktop/scene3d/surface_texture.h"
#include "platform/desktop/scene3d/scene_shaders.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/raw_image.h"

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::desktop {

namespace {

// Mip levels are halved on the CPU: glGenerateMipmap would have a software driver build and run
// a blit shader for it, which costs far more at start-up than these few small images.
GLuint upload_texture(const SurfaceTexture& img) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  const bool grey = false;  // WebGL 2 has no swizzle to read one channel as three
#else
  // A grey image goes up as one channel read back as three: a quarter of the memory, which a
  // software renderer takes from the machine's own.
  bool grey = true;
  for (std::size_t i = 0; grey && i + 3 < img.rgba.size(); i += 4)
    grey = img.rgba[i] == img.rgba[i + 1] && img.rgba[i] == img.rgba[i + 2] && img.rgba[i + 3] == 255;
  if (grey) {
    const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
#endif
  SurfaceTexture level = img;
  std::vector<std::uint8_t> red;
  for (GLint mip = 0;; ++mip) {
    if (grey) {
      red.resize(level.rgba.size() / 4);
      for (std::size_t i = 0; i < red.size(); ++i) red[i] = level.rgba[4 * i];
      glTexImage2D(GL_TEXTURE_2D, mip, GL_R8, level.width, level.height, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
    }
    if (level.width == 1 && level.height == 1) break;
    SurfaceTexture half;
    half.width = std::max(1, level.width / 2);
    half.height = std::max(1, level.height / 2);
    half.rgba.resize(static_cast<std::size_t>(4 * half.width * half.height));
    for (int y = 0; y < half.height; ++y)
      for (int x = 0; x < half.width; ++x)
        for (int c = 0; c < 4; ++c) {
          int total = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              const int sx = std::min(2 * x + dx, level.width - 1), sy = std::min(2 * y + dy, level.height - 1);
              total += level.rgba[static_cast<std::size_t>(4 * (sy * level.width + sx) + c)];
            }
          const auto i = static_cast<std::size_t>(4 * (y * half.width + x) + c);
          half.rgba[i] = static_cast<std::uint8_t>((total + 2) / 4);
        }
    level = std::move(half);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

void set_vec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// Surface feel by shape: grain on boxes and cylinders, leafy variation on big spheres (tree
// crowns), a glossy finish on small ones (balls).
struct Finish {
  float noise, specular, shininess;
  bool edges;
};

Finish finish_of(const MeshRenderer& r, const Vec3& scale) {
  switch (r.mesh->shape) {
    case MeshShape::box: return {0.07f, 0.1f, 16, true};
    case MeshShape::cylinder: return {0.05f, 0.15f, 20, false};
    case MeshShape::sphere:
      if (std::max({scale.x, scale.y, scale.z}) > 0.6f) return {0.12f, 0.05f, 8, false};
      return {0.0f, 0.6f, 60, false};
    case MeshShape::plane:
    case MeshShape::custom: return {0.06f, 0.08f, 16, false};
  }
  return {0, 0.1f, 16, false};
}

}  // namespace

QualityLook look_of(Quality quality) {
  switch (quality) {
    case Quality::low: return {0.6f, 1, false, false};
    case Quality::medium: return {1.0f, 1, true, false};
    case Quality::high: return {1.0f, 4, true, true};
  }
  return {1.0f, 1, true, false};
}

Quality quality_from_setting(int value) {
  if (value < 0 || value > 2) return Quality::medium;
  return static_cast<Quality>(value);
}

// GL objects go with their context; shutdown() frees them while it is still current.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::release_grains() {
  for (GpuGrain& g : grains_)
    if (g.texture) glDeleteTextures(1, &g.texture);
  grains_.clear();
  bound_grain_ = 0;
}

void SceneRenderer::set_surface_grains(const SurfaceGrains& grains) {
  release_grains();
  const SurfaceTexture grey{1, 1, {128, 128, 128, 255}};
  for (std::size_t i = 0; i < grains.grains.size(); ++i) {
    const SurfaceGrain& g = grains.grains[i];
    const SurfaceTexture& img = g.image;
    const bool image_ok =
        img.width > 0 && img.height > 0 && img.rgba.size() == static_cast<std::size_t>(4 * img.width * img.height);
    if (!image_ok)
      log::error("renderer: surface grain {} of {}x{} with {} bytes is not an RGBA image; drawn mid grey", i,
                 img.width, img.height, img.rgba.size());
    const bool size_ok = g.metres.x > 0 && g.metres.y > 0 && std::isfinite(g.metres.x) && std::isfinite(g.metres.y);
    if (!size_ok) log::error("renderer: surface grain {} spans {}x{} metres; laid a metre a tile", i, g.metres.x, g.metres.y);
    grains_.push_back({upload_texture(image_ok ? img : grey), size_ok ? 1.0f / g.metres : Vec2(1), g.along_longer_side});
  }
  if (grains_.empty()) grains_.push_back({upload_texture(grey), Vec2(1), false});
  choose_grain_ = grains.choose;
}

bool SceneRenderer::init(std::string* error) {
  const GlApi api = current_api();
  sky_program_ = build_program("sky", shaders::kSkyVertex, shaders::kSkyFragment, api, error);
  sprite_program_ = build_program("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, api, error);
  // The plain lit variant is what most of a course uses: a failure shows here rather than mid-game.
  if (!sky_program_ || !sprite_program_ || !mesh_program(kLit, error)) {
    if (error && error->empty()) *error = "the mesh shader did not build";
    shutdown();
    return false;
  }
  sky_inv_view_proj_ = glGetUniformLocation(sky_program_, "u_inv_view_proj");
  sky_zenith_ = glGetUniformLocation(sky_program_, "u_zenith");
  sky_horizon_ = glGetUniformLocation(sky_program_, "u_horizon");
  sprite_view_proj_ = glGetUniformLocation(sprite_program_, "u_view_proj");

  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &sprite_vao_);
  glGenBuffers(1, &sprite_vbo_);
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, shape)));
  glBindVertexArray(0);

  // Neutral until the game hands its own: mid grey leaves a colour as it is.
  set_surface_grains({});
  max_samples_ = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  max_samples_ = std::max(1, max_samples_);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  finish_each_target_ = renderer && std::string_view(renderer).find("llvmpipe") != std::string_view::npos;
  return true;
}

void SceneRenderer::set_quality(Quality quality) {
  if (quality == quality_) return;
  quality_ = quality;
  if (ready()) release(view_target_);
  view_target_.failed = false;
}

bool SceneRenderer::prepare_all(std::string* error) {
  for (int features = 0; features < kVariants; ++features)
    if (!mesh_program(features, error)) return false;
  return true;
}

SceneRenderer::MeshProgram* SceneRenderer::mesh_program(int features, std::string* error) {
  MeshProgram& p = mesh_programs_[features];
  if (p.id) return &p;
  if (p.failed) {
    if (error) *error = fmt::format("mesh shader variant {} did not build (see the log)", features);
    return nullptr;
  }
  std::string defines;
  for (const auto& [bit, name] : {std::pair{kLit, "LIT"}, {kStripes, "STRIPES"}, {kChecker, "CHECKER"},
                                  {kGrain, "GRAIN"}, {kEdges, "EDGES"}})
    if (features & bit) defines += fmt::format("#define {} 1\n", name);
  std::string why;
  // both stages: the light is worked out in the vertex shader
  p.id = build_program("mesh", defines + shaders::kMeshVertex, defines + shaders::kMeshFragment, current_api(), &why);
  if (!p.id) {
    p.failed = true;
    log::error("desktop: {} (variant{})", why, defines.empty() ? " plain" : ":\n" + defines);
    if (error) *error = why;
    return nullptr;
  }
  const auto u = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
  p.u = {u("u_model"),     u("u_view_proj"),  u("u_normal_matrix"), u("u_scale"),         u("u_color"),
         u("u_noise_tex"), u("u_tex_scale"),  u("u_tex_offset"),    u("u_noise"),         u("u_grain"),
         u("u_grain_offset"), u("u_shininess"), u("u_specular"),   u("u_sun_dir"),       u("u_sun_color"),
         u("u_sky_ambient"), u("u_ground_ambient"), u("u_eye"),    u("u_forward"),       u("u_fog_color"),
         u("u_fog")};
  return &p;
}

void SceneRenderer::shutdown() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& [key, t] : targets_) release(t);
  targets_.clear();
  release(view_target_);
  release_grains();
  choose_grain_ = nullptr;
  if (sprite_vbo_) glDeleteBuffers(1, &sprite_vbo_);
  if (sprite_vao_) glDeleteVertexArrays(1, &sprite_vao_);
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
  for (MeshProgram& p : mesh_programs_) {
    if (p.id) glDeleteProgram(p.id);
    p = {};
  }
  for (GLuint* p : {&sky_program_, &sprite_program_})
    if (*p) glDeleteProgram(*p);
  sky_program_ = sprite_program_ = 0;
  sprite_vbo_ = sprite_vao_ = empty_vao_ = 0;
}

const SceneRenderer::GpuMesh& SceneRenderer::gpu_mesh(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  // A dead mesh's address can come back for a new one: the weak owner tells them apart.
  if (it != meshes_.end() && it->second.owner.lock() == mesh) return it->second;
  GpuMesh g;
  if (it != meshes_.end()) g = it->second;
  else {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.owner = mesh;
  std::vector<float> data;
  data.reserve(mesh->positions.size() * 6);
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    const Vec3 p = mesh->positions[i];
    const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  g.index_count = static_cast<GLsizei>(mesh->indices.size());
  return meshes_[mesh.get()] = g;
}

void SceneRenderer::forget_dead_meshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    it = meshes_.erase(it);
  }
}

int SceneRenderer::pattern_feature(const Material& m) {
  if (!m.texture.empty() && told_.insert("texture " + m.texture).second)
    log::warning("desktop: no image for texture \"{}\" (the game ships none); drawn in its colour", m.texture);
  if (m.pattern == "stripes") return kStripes;
  if (m.pattern == "checker") return kChecker;
  if (!m.pattern.empty() && told_.insert("pattern " + m.pattern).second)
    log::warning("desktop: no pattern \"{}\" (known: \"stripes\", \"checker\"); drawn plain", m.pattern);
  return 0;
}

void SceneRenderer::draw_sky(const Mat4& view_proj) {
  // At the far plane, so only where no mesh was drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_program_);
  current_program_ = sky_program_;
  const Mat4 inv = glm::inverse(view_proj);
  glUniformMatrix4fv(sky_inv_view_proj_, 1, GL_FALSE, glm::value_ptr(inv));
  set_vec3(sky_zenith_, Vec3(lighting.zenith));
  set_vec3(sky_horizon_, Vec3(lighting.horizon));
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_mesh(const Item& item, const Mat4& view_proj, const Vec3& eye, const Vec3& forward) {
  const MeshRenderer& r = *item.renderer;
  const Material& m = r.material;
  const Vec3 scale = r.transform().lossy_scale();
  const Finish f = finish_of(r, glm::abs(scale));
  const int pattern = pattern_feature(m);
  int features = pattern;
  GrainChoice grain{pattern ? -1 : 0, f.noise};
  if (choose_grain_ && !m.unlit) grain = choose_grain_(r);
  const bool grained = grain.grain >= 0 && grain.grain < static_cast<int>(grains_.size()) && grain.strength > 0 &&
                       (!grain.detail || look_of(quality_).detail);
  // Edges stay on plain surfaces (walls, blocks): a lawn's are its walls.
  if (!m.unlit) features |= kLit | (grained ? kGrain : 0) | (!pattern && f.edges ? kEdges : 0);
  MeshProgram* p = mesh_program(features);
  if (!p) return;
  const GpuMesh& g = gpu_mesh(r.mesh);
  if (g.index_count == 0) return;
  if (current_program_ != p->id) {
    glUseProgram(p->id);
    current_program_ = p->id;
  }
  const MeshUniforms& u = p->u;
  if (p->frame != views_) {
    p->frame = views_;
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    set_vec3(u.sun_dir, glm::normalize(lighting.sun_direction));
    set_vec3(u.sun_color, lighting.sun_color);
    set_vec3(u.sky_ambient, lighting.sky_ambient);
    set_vec3(u.ground_ambient, lighting.ground_ambient);
    set_vec3(u.eye, eye);
    set_vec3(u.forward, forward);
    set_vec3(u.fog_color, Vec3(lighting.horizon));
    glUniform2f(u.fog, lighting.fog_start, 1.0f / std::max(lighting.fog_end - lighting.fog_start, 1e-3f));
    glUniform1i(u.noise_tex, 0);
  }
  glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal));
  set_vec3(u.scale, scale);
  glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform2f(u.tex_scale, m.texture_scale.x, m.texture_scale.y);
  const Vec2 offset = m.main_texture_offset();
  glUniform2f(u.tex_offset, offset.x, offset.y);
  if (grained) {
    const GpuGrain& gg = grains_[static_cast<std::size_t>(grain.grain)];
    if (bound_grain_ != gg.texture) {
      glBindTexture(GL_TEXTURE_2D, gg.texture);
      bound_grain_ = gg.texture;
    }
    glUniform1f(u.noise, grain.strength);
    glUniform3f(u.grain, gg.per_metre.x, gg.per_metre.y, gg.along_longer_side ? 1.0f : 0.0f);
    // In metres, so the grain moves with a scrolling pattern but keeps its own size.
    const auto per_unit = [](float scale) { return std::abs(scale) > 1e-6f ? 1.0f / scale : 0.0f; };
    glUniform2f(u.grain_offset, offset.x * per_unit(m.texture_scale.x), offset.y * per_unit(m.texture_scale.y));
  }
  glUniform1f(u.shininess, f.shininess);
  glUniform1f(u.specular, f.specular);
  // A mirrored transform turns the winding inside out.
  const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
  glFrontFace(mirrored ? GL_CCW : GL_CW);
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::collect_shadows(Engine& engine) {
  PhysicsWorld* world = engine.system<PhysicsWorld>();
  if (!world) return;
  for (SphereCollider* sphere : engine.find_objects_of_type<SphereCollider>()) {
    if (!sphere->enabled() || sphere->is_trigger()) continue;
    const Rigidbody* body = sphere->attached_rigidbody();
    if (!body || body->is_kinematic()) continue;
    const Vec3 s = glm::abs(sphere->transform().lossy_scale());
    const float radius = sphere->radius() * std::max({s.x, s.y, s.z});
    const Vec3 centre = sphere->transform().transform_point(sphere->center());
    // What the ball could land on: the layers it collides with, seen from just under it.
    const int layer = sphere->object().layer();
    LayerMask mask = 0;
    for (int l = 0; l < Layers::kCount; ++l)
      if (world->layers_collide(layer, l)) mask |= Layers::bit(l);
    mask &= Layers::kDefaultRaycast;
    // From the centre: a ray that starts inside a convex shape does not see it, and one that starts
    // under the ball would miss a floor the ball sinks into by a hair.
    const Vec3 down(0, -1, 0);
    const auto hit = world->raycast({centre, down}, 8.0f, mask, false);
    if (!hit) continue;
    const float height = std::max(0.0f, hit->distance - radius);  // from the ball's underside
    const float fade = clamp01(1.0f - height / 2.5f);
    if (fade <= 0) continue;
    const float size = radius * (1.5f + height * 0.6f);
    const Vec3 n = glm::normalize(hit->normal);
    const Vec3 t = glm::normalize(glm::cross(std::abs(n.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0), n));
    const Vec3 b = glm::cross(n, t);
    append_quad(sprites_, hit->point + n * 0.004f, t * size, b * size, {0, 0, 0, 0.55f * fade}, SoftEdge::round);
    ++counts_.shadows;
  }
}

void SceneRenderer::draw_sprites(const Mat4& view_proj) {
  if (sprites_.empty()) return;
  glUseProgram(sprite_program_);
  current_program_ = sprite_program_;
  glUniformMatrix4fv(sprite_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites_.size() * sizeof(SpriteVertex)), sprites_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites_.size()));
  counts_.sprite_vertices += static_cast<int>(sprites_.size());
  sprites_.clear();
}

void SceneRenderer::draw(Engine& engine, int width, int height, bool main_view) {
  counts_ = {};
  if (!ready() || width <= 0 || height <= 0) return;
  if (++frames_ % 120 == 0) forget_dead_meshes();
  // Few, and each holds a colour image and a depth buffer: the shop's go as soon as its scene does.
  forget_dead_targets();
  draw_targets(engine);
  if (!main_view) return;

  const Camera* camera = Camera::main(engine);
  if (!camera || camera->target_texture) {
    begin_view(0, width, height, nullptr);
    // No view to draw: the sky straight on, so the UI still has a calm backdrop.
    draw_sky(glm::perspective(1.0f, static_cast<float>(width) / static_cast<float>(height), 0.3f, 100.0f));
    return;
  }
  counts_.camera = true;
  const QualityLook look = look_of(quality_);
  const int samples = std::min(look.samples, max_samples_);
  const int view_w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * look.view_scale)));
  const int view_h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * look.view_scale)));
  ViewTarget* target = (view_w != width || view_h != height || samples > 1) ? view_target(view_w, view_h, samples) : nullptr;
  if (!target) {
    counts_.view_width = width;
    counts_.view_height = height;
    counts_.samples = 1;
    begin_view(0, width, height, nullptr);
    draw_view(engine, *camera, true);
    return;
  }
  counts_.view_width = target->width;
  counts_.view_height = target->height;
  counts_.samples = target->samples;
  begin_view(target->fbo, target->width, target->height, nullptr);
  draw_view(engine, *camera, true);
  present(*target, width, height);
}

SceneRenderer::ViewTarget* SceneRenderer::view_target(int width, int height, int samples) {
  ViewTarget& t = view_target_;
  if (t.width == width && t.height == height && t.samples == samples) return t.failed ? nullptr : &t;
  release(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  const auto storage = [samples, width, height](GLenum format) {
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  storage(GL_RGBA8);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  storage(GL_DEPTH_COMPONENT24);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // A multisampled image resolves only into one of its own format and size: the window's may differ.
  if (status == GL_FRAMEBUFFER_COMPLETE && samples > 1) {
    glGenRenderbuffers(1, &t.resolve_color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.resolve_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &t.resolve_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.resolve_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolve_color);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status == GL_FRAMEBUFFER_COMPLETE) return &t;
  log::error("desktop: cannot draw the view off-screen ({}x{}, {} samples): framebuffer status {:#x}; drawn "
             "straight into the window",
             width, height, samples, status);
  release(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  t.failed = true;
  return nullptr;
}

void SceneRenderer::release(ViewTarget& t) {
  for (GLuint* fbo : {&t.fbo, &t.resolve_fbo})
    if (*fbo) glDeleteFramebuffers(1, fbo);
  for (GLuint* rb : {&t.color, &t.depth, &t.resolve_color})
    if (*rb) glDeleteRenderbuffers(1, rb);
  t = {};
}

void SceneRenderer::present(const ViewTarget& t, int width, int height) {
  glDisable(GL_SCISSOR_TEST);
  GLuint from = t.fbo;
  if (t.resolve_fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolve_fbo);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    from = t.resolve_fbo;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool scaled = t.width != width || t.height != height;
  glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

void SceneRenderer::draw_targets(Engine& engine) {
  std::vector<const Camera*> cameras;
  for (const Camera* c : engine.find_objects_of_type<Camera>())
    if (c->target_texture && c->is_active_and_enabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Only what a raw image on screen shows is drawn: the shop's previews cost nothing while the
  // shop is closed, and their images are let go (an active camera draws them again when shown).
  shown_.clear();
  for (const RawImage* image : engine.find_objects_of_type<RawImage>())
    if (image->texture && image->is_active_and_enabled()) shown_.insert(image->texture.get());
  counts_.targets = 0;
  for (const Camera* c : cameras) {
    const RenderTexture& t = *c->target_texture;
    if (!shown_.contains(&t)) {
      if (const auto it = targets_.find(&t); it != targets_.end()) {
        release(it->second);
        targets_.erase(it);
      }
      continue;
    }
    Target& target = targets_[&t];
    if (target.owner.expired() || target.width != t.width || target.height != t.height) {
      release(target);
      if (!make_target(target, t)) continue;
      target.owner = c->target_texture;
    }
    begin_view(target.fbo, t.width, t.height, &c->background);
    draw_view(engine, *c, false);
    if (finish_each_target_) glFinish();
    ++counts_.targets;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint SceneRenderer::texture_of(const RenderTexture& texture) const {
  const auto it = targets_.find(&texture);
  return it == targets_.end() || it->second.owner.expired() ? 0 : it->second.color;
}

bool SceneRenderer::make_target(Target& target, const RenderTexture& t) {
  glGenTextures(1, &target.color);
  glBindTexture(GL_TEXTURE_2D, target.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &target.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &target.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  target.width = t.width;
  target.height = t.height;
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  if (told_.insert("target " + t.name).second)
    log::error("desktop: cannot draw into the render texture \"{}\" ({}x{}): framebuffer status {:#x}", t.name, t.width,
               t.height, status);
  release(target);
  return false;
}

void SceneRenderer::release(Target& target) {
  if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
  if (target.depth) glDeleteRenderbuffers(1, &target.depth);
  if (target.color) glDeleteTextures(1, &target.color);
  target = {};
}

void SceneRenderer::forget_dead_targets() {
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (it->second.owner.expired()) {
      release(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::begin_view(GLuint framebuffer, int width, int height, const Color* background) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (background) {
    glClearColor(background->r, background->g, background->b, background->a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // No colour clear: the sky covers every pixel the meshes leave.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  current_program_ = 0;
  ++views_;
}

void SceneRenderer::draw_view(Engine& engine, const Camera& camera, bool sky) {
  const Mat4 view_proj = camera.projection_matrix() * camera.view_matrix();
  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  opaque_.clear();
  translucent_.clear();
  for (const MeshRenderer* r : engine.find_objects_of_type<MeshRenderer>()) {
    if (!r->visible() || r->mesh->indices.empty()) continue;
    const Mat4 model = r->transform().local_to_world();
    const Vec3 at(model[3]);
    Item item{r, model, glm::dot(at - eye, forward)};
    (r->material.color.a < 0.999f ? translucent_ : opaque_).push_back(item);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  bound_grain_ = grains_.front().texture;
  glBindTexture(GL_TEXTURE_2D, bound_grain_);
  // Near to far, so hidden pixels fail the depth test before they are shaded; then the sky fills
  // what is left at the far plane.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  for (const Item& item : opaque_) draw_mesh(item, view_proj, eye, forward);
  counts_.meshes = static_cast<int>(opaque_.size());
  if (sky) draw_sky(view_proj);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const bool extras = look_of(quality_).extras;
  if (extras) collect_shadows(engine);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  draw_sprites(view_proj);
  glDisable(GL_POLYGON_OFFSET_FILL);

  if (!translucent_.empty()) {
    std::sort(translucent_.begin(), translucent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    glEnable(GL_CULL_FACE);
    for (const Item& item : translucent_) draw_mesh(item, view_proj, eye, forward);
    counts_.translucent_meshes = static_cast<int>(translucent_.size());
    glDisable(GL_CULL_FACE);
  }

  const double now = engine.time().time();
  if (extras)
    for (const TrailRenderer* t : engine.find_objects_of_type<TrailRenderer>())
      append_trail(sprites_, *t, now, t->transform().position(), eye);
  // The aim line is play, not decoration: it is drawn at every quality.
  for (const LineRenderer* l : engine.find_objects_of_type<LineRenderer>()) append_line(sprites_, *l, eye);
  const Vec3 cam_right = camera.transform().right(), cam_up = camera.transform().up();
  for (const ParticleSystem* ps : engine.find_objects_of_type<ParticleSystem>()) {
    if (!extras || !ps->is_active_and_enabled()) continue;
    for (const Particle& p : live_particles(*ps, ps->transform().position(), ps->transform().rotation())) {
      append_quad(sprites_, p.position, cam_right * p.size, cam_up * p.size, p.color, SoftEdge::round);
      ++counts_.particles;
    }
  }
  draw_sprites(view_proj);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace platform::desktop
