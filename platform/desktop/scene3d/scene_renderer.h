#pragma once
// Draws the 3D world of an engine from its main camera: a sky gradient, every mesh renderer lit by
// a sun, an ambient sky and a little specular (stripes or checker on patterned materials, the
// game's grain images multiplied in, darkened edges on boxes so walls read at a glance), soft blob
// shadows under moving balls, then the see-through things: translucent meshes back to front,
// trails, line renderers and particles. Needs a current GL 3.3 core or ES 3.0 context.
#include "platform/desktop/scene3d/sprite_geometry.h"
#include "platform/desktop/scene3d/surface_texture.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {
class Camera;
class MeshRenderer;
}  // namespace platform

namespace platform::desktop {

struct SceneLighting {
  Vec3 sun_direction = glm::normalize(Vec3(0.5f, 0.75f, 0.42f));  // towards the sun
  Vec3 sun_color{0.62f, 0.58f, 0.5f};
  Vec3 sky_ambient{0.56f, 0.6f, 0.68f};
  Vec3 ground_ambient{0.36f, 0.34f, 0.3f};
  Color zenith{0.30f, 0.52f, 0.86f, 1};
  Color horizon{0.80f, 0.88f, 0.96f, 1};
  float fog_start = 22;
  float fog_end = 75;
};

// The player's quality choice (the saved "Quality": 0, 1, 2). Low draws the 3D view at a lower
// resolution, scaled up, without ball shadows, trails and particles; medium draws it straight into
// the window; high adds multisample anti-aliasing and the grains the game marks as detail. The UI
// is drawn at full resolution in all three.
enum class Quality { low = 0, medium = 1, high = 2 };

struct QualityLook {
  float view_scale;  // of the window's size, for the main view
  int samples;       // wanted per pixel; 1: none
  bool extras;       // ball shadows, trails, particles
  bool detail;       // grains marked as detail
};
QualityLook look_of(Quality quality);
// The saved setting as a quality; a value out of range is medium.
Quality quality_from_setting(int value);

// What the last frame drew.
struct DrawCounts {
  int meshes = 0;
  int translucent_meshes = 0;
  int shadows = 0;
  int sprite_vertices = 0;
  int particles = 0;
  bool camera = false;
  int targets = 0;  // render textures drawn (those a raw image on screen shows)
  // The main view's own size and samples per pixel (the window's size and 1 when drawn straight in).
  int view_width = 0, view_height = 0, samples = 0;
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and makes the textures; false with the reason in *error.
  bool init(std::string* error);
  // The images surfaces are multiplied by and the game's pick among them; after init. An image
  // that is not RGBA of its size is refused with a log line and drawn as mid grey.
  void set_surface_grains(const SurfaceGrains& grains);
  // Frees what init made; the context must still be current.
  void shutdown();
  bool ready() const { return sky_program_ != 0; }
  // Builds every variant of the mesh shader now (they are otherwise built when first drawn);
  // false with the first failure in *error. For checks, and for warming up before a level shows.
  bool prepare_all(std::string* error);

  // First what every active camera with a render texture sees, each into an off-screen image of
  // the texture's size cleared to the camera's background (made, resized and freed as needed), by
  // rising camera depth; then, unless main_view is off (the UI covers the window), the view of
  // the engine's main camera into the window's framebuffer (0, 0, width, height). Without a main
  // camera only the sky is drawn there.
  void draw(Engine& engine, int width, int height, bool main_view = true);
  // The GL texture a camera last drew the render texture into; 0 when none has yet.
  GLuint texture_of(const RenderTexture& texture) const;

  // Takes effect from the next draw; changing it remakes the main view's off-screen images.
  void set_quality(Quality quality);
  Quality quality() const { return quality_; }
  // The most samples per pixel the driver offers for an off-screen image.
  int max_samples() const { return max_samples_; }

  SceneLighting lighting;
  const DrawCounts& counts() const { return counts_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
  };
  struct MeshUniforms {
    GLint model, view_proj, normal_matrix, scale, color, noise_tex, tex_scale, tex_offset, noise, grain, grain_offset,
        shininess, specular, sun_dir, sun_color, sky_ambient, ground_ambient, eye, forward, fog_color, fog;
  };
  // One compiled variant of the mesh shader (see scene_shaders.h), made when first needed.
  enum Feature { kLit = 1, kStripes = 2, kChecker = 4, kGrain = 8, kEdges = 16, kVariants = 32 };
  struct MeshProgram {
    GLuint id = 0;
    MeshUniforms u{};
    int frame = -1;  // the view whose camera and light it was given last
    bool failed = false;
  };
  struct Target {
    std::weak_ptr<const RenderTexture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  // Where the main view is drawn when it is not drawn straight into the window: at a lower
  // resolution, or multisampled and then resolved into a plain image of the same size.
  struct ViewTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint resolve_fbo = 0, resolve_color = 0;
    int width = 0, height = 0, samples = 1;
    bool failed = false;  // for this size and quality: drawn straight in instead
  };
  struct Item {
    const MeshRenderer* renderer;
    Mat4 model;
    float depth;  // along the view, for sorting the translucent ones
  };

  MeshProgram* mesh_program(int features, std::string* error = nullptr);
  const GpuMesh& gpu_mesh(const std::shared_ptr<const Mesh>& mesh);
  void forget_dead_meshes();
  void forget_dead_targets();
  bool make_target(Target& target, const RenderTexture& texture);
  void release(Target& target);
  // The off-screen view at this size and sample count, made or remade as needed; null when the
  // driver cannot make it.
  ViewTarget* view_target(int width, int height, int samples);
  void release(ViewTarget& target);
  void present(const ViewTarget& target, int width, int height);
  // Binds and clears the framebuffer (depth only when there is no background: the sky fills it).
  void begin_view(GLuint framebuffer, int width, int height, const Color* background);
  void draw_view(Engine& engine, const Camera& camera, bool sky);
  void draw_targets(Engine& engine);
  int pattern_feature(const Material& material);
  void draw_sky(const Mat4& view_proj);
  void draw_mesh(const Item& item, const Mat4& view_proj, const Vec3& eye, const Vec3& forward);
  void collect_shadows(Engine& engine);
  void draw_sprites(const Mat4& view_proj);

  MeshProgram mesh_programs_[kVariants];
  GLuint sky_program_ = 0, sprite_program_ = 0;
  GLuint current_program_ = 0;
  GLint sky_inv_view_proj_ = -1, sky_zenith_ = -1, sky_horizon_ = -1;
  GLint sprite_view_proj_ = -1;
  GLuint empty_vao_ = 0, sprite_vao_ = 0, sprite_vbo_ = 0;
  struct GpuGrain {
    GLuint texture = 0;
    Vec2 per_metre{1, 1};  // tiles
    bool along_longer_side = false;
  };
  std::vector<GpuGrain> grains_;  // never empty once ready: a mid grey one stands in
  GrainChooser choose_grain_;
  GLuint bound_grain_ = 0;
  void release_grains();
  std::unordered_set<std::string> told_;  // unknown patterns and textures, each logged once
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const RenderTexture*, Target> targets_;
  std::unordered_set<const RenderTexture*> shown_;  // by a raw image this frame
  std::vector<Item> opaque_, translucent_;
  std::vector<SpriteVertex> sprites_;
  DrawCounts counts_;
  Quality quality_ = Quality::medium;
  int max_samples_ = 1;
  // Mesa's software rasteriser makes a scene for every flush still being drawn and keeps it for
  // good, with the images it drew until it is used again: fourteen previews drawn back to back
  // made a dozen scenes that held the previews' images long after the shop closed. Finished one
  // at a time, off-screen images all go through the same scene.
  bool finish_each_target_ = false;
  ViewTarget view_target_;
  int frames_ = 0;
  int views_ = 0;  // views begun, so each program gets each view's camera once
};

}  // namespace platform::desktop
