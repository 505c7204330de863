#pragma once
// The renderer's shaders, without their version line (see gl_program.h): only what GLSL 3.30 and
// GLSL ES 3.00 both accept, with precision stated.

namespace platform::desktop::shaders {

// Light is worked out per vertex (courses are made of large flat faces, where that is exact, and
// the spheres are fine enough for it), and so is all that is linear across a face; the pixels add
// patterns, grain, edges and fog. Colours are shaded as they are given (display values), which
// keeps each pixel cheap. Compiled in
// variants (LIT, STRIPES, CHECKER, GRAIN, EDGES defined or not) so each surface pays only for what
// it shows: a software rasteriser runs every line of a fragment shader for every pixel, and
// arithmetic costs it less than a texture read, so the patterns are computed.
inline constexpr const char* kMeshVertex = R"glsl(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform vec3 u_scale;
uniform vec3 u_eye;
uniform vec3 u_forward;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform float u_shininess;
uniform float u_specular;
uniform vec2 u_tex_scale;
uniform vec2 u_tex_offset;
uniform vec3 u_grain;  // tiles a metre on the face's two axes; z: 1 lays x along its longer side
uniform vec2 u_grain_offset;  // metres
out float v_depth;
out vec3 v_light;
out vec3 v_highlight;
out vec2 v_uv;
out vec2 v_face_uv;
flat out vec2 v_half_size;
#ifdef GRAIN
out vec2 v_grain_uv;
#endif

// The two axes of the face a point lies on, picked by the object-space normal.
vec2 face_coords(vec3 p, vec3 n) {
  vec3 a = abs(n);
  if (a.y >= a.x && a.y >= a.z) return p.xz;
  if (a.x >= a.z) return p.zy;
  return p.xy;
}

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 to_eye = u_eye - world.xyz;
  // Depth along the view is linear in the world, so fog from it interpolates exactly.
  v_depth = -dot(to_eye, u_forward);
  // Metres in the object's own frame on the face's two axes: textures keep their size on scaled
  // boxes and turn with them; every corner of a face shares its normal, so this is exact too.
  v_face_uv = face_coords(a_position * u_scale, a_normal);
  v_uv = v_face_uv * u_tex_scale + u_tex_offset;
  v_half_size = face_coords(abs(u_scale) * 0.5, a_normal);
#ifdef GRAIN
  vec2 g = v_face_uv + u_grain_offset;
  if (u_grain.z > 0.5 && v_half_size.y > v_half_size.x) g = g.yx;
  v_grain_uv = g * u_grain.xy;
#endif
#ifdef LIT
  vec3 n = normalize(u_normal_matrix * a_normal);
  float diffuse = max(dot(n, u_sun_dir), 0.0);
  v_light = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5) + u_sun_color * diffuse;
  vec3 h = normalize(u_sun_dir + normalize(to_eye));
  v_highlight = diffuse > 0.0 ? u_sun_color * (pow(max(dot(n, h), 0.0), u_shininess) * u_specular) : vec3(0.0);
#else
  v_light = vec3(1.0);
  v_highlight = vec3(0.0);
#endif
  gl_Position = u_view_proj * world;
}
)glsl";

inline constexpr const char* kMeshFragment = R"glsl(
precision highp float;
in float v_depth;
in vec3 v_light;
in vec3 v_highlight;
in vec2 v_uv;
in vec2 v_face_uv;
flat in vec2 v_half_size;
#ifdef GRAIN
in vec2 v_grain_uv;
#endif
uniform vec4 u_color;
uniform sampler2D u_noise_tex;
uniform float u_noise;
uniform vec3 u_fog_color;
uniform vec2 u_fog;  // start, 1 / (end - start)
layout(location = 0) out vec4 o_color;

// 1 on the light bands, 0 on the dark ones, a tile being one unit: a triangle wave through a
// step as wide as a pixel, which melts into the average where the bands get finer than pixels.
float band(float t) {
  float w = min(fwidth(t) * 2.0, 1.0);
  return clamp((abs(fract(t) - 0.5) * 2.0 - 0.5) / max(w, 1e-4) + 0.5, 0.0, 1.0);
}

void main() {
  vec3 base = u_color.rgb;
#ifdef STRIPES
  // Bands along the texture's u, the way "_MainTex" offsets scroll (water, conveyors); on a
  // fairway running along z they are mown lanes towards the cup.
  base *= 0.9 + 0.1 * band(v_uv.x);
#endif
#ifdef CHECKER
  base *= 0.95 + 0.1 * abs(band(v_uv.x) - band(v_uv.y));
#endif
#ifdef GRAIN
  // The game's image, mid grey leaving the colour as it is, mipmapped so it melts into that
  // grey far off instead of shimmering.
  base *= 1.0 + u_noise * (texture(u_noise_tex, v_grain_uv).rgb * 2.0 - 1.0);
#endif
#ifdef EDGES
  // Darker within a few centimetres of the face's edges: box outlines, wall tops.
  vec2 gap = v_half_size - abs(v_face_uv);
  float d = min(gap.x, gap.y);
  float aa = max(fwidth(d), 1e-4);
  base *= mix(0.6, 1.0, smoothstep(0.03 - aa, 0.03 + aa, d));
#endif
  vec3 color = base * v_light + v_highlight;
  float f = clamp((v_depth - u_fog.x) * u_fog.y, 0.0, 1.0);
  o_color = vec4(mix(color, u_fog_color, f * f), u_color.a);
}
)glsl";

// One triangle over the whole screen, from the vertex index alone.
// One triangle over the whole screen. The unnormalised view ray is linear in screen space (the
// inverse projection's w does not depend on x and y), so the vertex shader works it out and the
// pixels only normalise it.
inline constexpr const char* kSkyVertex = R"glsl(
precision highp float;
uniform mat4 u_inv_view_proj;
out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 near = u_inv_view_proj * vec4(p, -1.0, 1.0);
  vec4 far = u_inv_view_proj * vec4(p, 1.0, 1.0);
  v_ray = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)glsl";

inline constexpr const char* kSkyFragment = R"glsl(
precision highp float;
in vec3 v_ray;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
layout(location = 0) out vec4 o_color;
void main() {
  float up = v_ray.y * inversesqrt(dot(v_ray, v_ray));
  // Pale at the horizon, deep overhead, and a little hazier below it.
  vec3 color = mix(u_horizon, u_zenith, clamp(up * 1.8, 0.0, 1.0));
  color *= 1.0 + min(up, 0.0) * 0.5;
  o_color = vec4(color, 1.0);
}
)glsl";

inline constexpr const char* kSpriteVertex = R"glsl(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec3 a_shape;
uniform mat4 u_view_proj;
out vec4 v_color;
out vec3 v_shape;
void main() {
  v_color = a_color;
  v_shape = a_shape;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)glsl";

inline constexpr const char* kSpriteFragment = R"glsl(
precision highp float;
in vec4 v_color;
in vec3 v_shape;
layout(location = 0) out vec4 o_color;
void main() {
  float a;
  if (v_shape.z < 0.5) {
    float across = abs(v_shape.x);
    a = 1.0 - smoothstep(1.0 - max(fwidth(across) * 1.5, 0.2), 1.0, across);
  } else {
    a = 1.0 - smoothstep(0.2, 1.0, length(v_shape.xy));
  }
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)glsl";

}  // namespace platform::desktop::shaders
