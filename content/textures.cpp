#include "content/textures.h"

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace content {

using platform::desktop::GrainChoice;
using platform::desktop::SurfaceGrain;
using platform::desktop::SurfaceGrains;

namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float unit(std::uint32_t h) { return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff); }

// The same numbers on every platform (the standard's distributions are not).
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : seed_(seed) {}
  float next() { return unit(hash(n_++, 0x9e37u, seed_)); }
  float between(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  std::uint32_t seed_, n_ = 0;
};

// A grey image being painted, wrapping at its edges so it tiles.
struct Canvas {
  int w, h;
  std::vector<float> v;
  Canvas(int width, int height, float fill) : w(width), h(height), v(static_cast<std::size_t>(width * height), fill) {}
  // Within a tile of the canvas, as brushes reach past its edges.
  static int wrap(int i, int n) { return i < 0 ? i + n : i >= n ? i - n : i; }
  float& at(int x, int y) { return v[static_cast<std::size_t>(wrap(y, h) * w + wrap(x, w))]; }
};

// A wrapping lattice of cells_x by cells_y values in 0..1, blended smoothly between them.
class Lattice {
 public:
  Lattice(int cells_x, int cells_y, std::uint32_t seed) : cx_(cells_x), cy_(cells_y), v_(static_cast<std::size_t>(cells_x * cells_y)) {
    for (int j = 0; j < cy_; ++j)
      for (int i = 0; i < cx_; ++i)
        v_[static_cast<std::size_t>(j * cx_ + i)] = unit(hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), seed));
  }
  // At (fx, fy) in cells, 0 or more.
  float operator()(float fx, float fy) const {
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
  }

 private:
  float at(int i, int j) const { return v_[static_cast<std::size_t>((j % cy_) * cx_ + i % cx_)]; }
  int cx_, cy_;
  std::vector<float> v_;
};

// Adds amplitude * (noise - 0.5) on lattices from cells_x by cells_y up, each octave twice as fine
// and `falloff` as strong as the one before.
void add_noise(Canvas& c, int cells_x, int cells_y, int octaves, float amplitude, float falloff, std::uint32_t seed) {
  for (int o = 0; o < octaves && cells_x <= c.w && cells_y <= c.h; ++o, cells_x *= 2, cells_y *= 2, amplitude *= falloff) {
    const Lattice noise(cells_x, cells_y, seed + static_cast<std::uint32_t>(o));
    const float sx = static_cast<float>(cells_x) / static_cast<float>(c.w);
    const float sy = static_cast<float>(cells_y) / static_cast<float>(c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        c.at(x, y) += amplitude * (noise(static_cast<float>(x) * sx, static_cast<float>(y) * sy) - 0.5f);
  }
}

// The canvas as RGBA with its mean at 128 and its spread at `spread` (of 255); `tint`, if given,
// shifts each channel by its value times the pixel's (0..1) warmth.
SurfaceTexture to_image(const Canvas& c, float spread, const Canvas* warmth = nullptr, const float* tint = nullptr) {
  double sum = 0, sq = 0;
  for (float f : c.v) {
    sum += f;
    sq += static_cast<double>(f) * f;
  }
  const double n = static_cast<double>(c.v.size());
  const double mean = sum / n, sd = std::sqrt(std::max(sq / n - mean * mean, 1e-12));
  SurfaceTexture img;
  img.width = c.w;
  img.height = c.h;
  img.rgba.assign(4 * c.v.size(), 255);
  for (std::size_t i = 0; i < c.v.size(); ++i) {
    const double g = 128 + (c.v[i] - mean) / sd * spread;
    for (int ch = 0; ch < 3; ++ch) {
      const double t = warmth && tint ? 1 + tint[ch] * warmth->v[i] : 1;
      img.rgba[4 * i + static_cast<std::size_t>(ch)] = static_cast<std::uint8_t>(std::lround(std::clamp(g * t, 0.0, 255.0)));
    }
  }
  return img;
}

// A blade from its root (x, y) along (dx, dy) for its length, `width` wide at the root and
// thinning to a point, brighter towards the tip; painted over what lies under it.
void paint_blade(Canvas& c, Canvas& warmth, float x, float y, float dx, float dy, float length, float width, float tone,
                 float warm) {
  const float ex = x + dx * length, ey = y + dy * length;
  const int x0 = static_cast<int>(std::floor(std::min(x, ex) - width)), x1 = static_cast<int>(std::ceil(std::max(x, ex) + width));
  const int y0 = static_cast<int>(std::floor(std::min(y, ey) - width)), y1 = static_cast<int>(std::ceil(std::max(y, ey) + width));
  for (int py = y0; py <= y1; ++py)
    for (int px = x0; px <= x1; ++px) {
      const float rx = static_cast<float>(px) + 0.5f - x, ry = static_cast<float>(py) + 0.5f - y;
      const float t = std::clamp((rx * dx + ry * dy) / length, 0.0f, 1.0f);
      const float ox = rx - dx * length * t, oy = ry - dy * length * t;
      const float half = 0.5f * width * (1 - 0.8f * t), d2 = ox * ox + oy * oy;
      if (d2 >= (half + 0.5f) * (half + 0.5f)) continue;
      const float cover = std::min(half + 0.5f - std::sqrt(d2), 1.0f);
      float& v = c.at(px, py);
      v += (tone * (0.75f + 0.4f * t) - v) * cover;
      float& w = warmth.at(px, py);
      w += (warm * t - w) * cover;
    }
}

}  // namespace

SurfaceTexture noise_texture(int size) {
  if (size <= 0) return {};
  Canvas c(size, size, 0.5f);
  // Octaves on lattices of 4, 8, 16 and 32 cells a side.
  add_noise(c, 4, 4, 4, 1, 0.5f, 1);
  return to_image(c, 18);
}

SurfaceTexture speckle_texture(int size) {
  if (size <= 0) return {};
  Canvas c(size, size, 0.5f);
  // Grains a few texels wide over a faint unevenness.
  add_noise(c, 4, 4, 2, 0.4f, 0.5f, 31);
  add_noise(c, size / 8, size / 8, 3, 0.5f, 0.9f, 33);
  Dice dice(9);
  for (float& v : c.v) v += dice.between(-0.15f, 0.15f);
  return to_image(c, 36);
}

SurfaceTexture lawn_texture(int size) {
  if (size <= 0) return {};
  // Dark gaps between the blades, in soft patches of lusher and thinner turf.
  Canvas c(size, size, 0.3f), warmth(size, size, 0);
  add_noise(c, 4, 4, 3, 0.25f, 0.6f, 11);
  Dice dice(7);
  const float scale = static_cast<float>(size) / 512.0f;
  const int blades = size * size / 10;
  for (int i = 0; i < blades; ++i) {
    const float x = dice.between(0, static_cast<float>(size)), y = dice.between(0, static_cast<float>(size));
    // Mostly leaning one way, as a mower leaves them.
    const float angle = dice.between(-0.55f, 0.55f) + dice.between(-0.35f, 0.35f);
    const float length = dice.between(6, 13) * scale, width = dice.between(1.6f, 2.8f) * scale;
    const float tone = dice.between(0.45f, 0.85f);
    const float warm = dice.next() < 0.15f ? dice.between(0.5f, 1.0f) : 0.0f;
    paint_blade(c, warmth, x, y, std::sin(angle), std::cos(angle), std::max(length, 1.0f), std::max(width, 0.8f), tone,
                warm);
  }
  const float tint[3] = {0.12f, 0.05f, -0.15f};  // dry tips turn yellow
  return to_image(c, 40, &warmth, tint);
}

SurfaceTexture board_texture(int size, int boards) {
  if (size <= 0 || boards <= 0 || size % boards != 0) return {};
  const int rows = size / boards;
  Canvas c(size, size, 0);
  // Streaks along the boards, then each board's own shade and the wavy lines of its grain.
  add_noise(c, 2, boards * 2, 3, 0.18f, 0.6f, 21);
  Dice dice(5);
  for (int b = 0; b < boards; ++b) {
    const float shade = dice.between(-0.12f, 0.12f);
    const float period = dice.between(4.0f, 7.0f) * static_cast<float>(rows) / 32.0f;
    const float phase = dice.between(0, 6.3f);
    const int joint = static_cast<int>(dice.between(0, static_cast<float>(size)));
    const Lattice slow(3, 1, static_cast<std::uint32_t>(40 + b)), quick(12, rows / 8 + 1, static_cast<std::uint32_t>(140 + b));
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < size; ++x) {
        const int y = b * rows + r;
        const float fx = static_cast<float>(x) / static_cast<float>(size);
        // The grain's lines bend slowly along the board and now and then sharply round a knot.
        const float bend = 2.5f * slow(fx * 3, 0) + 1.2f * quick(fx * 12, static_cast<float>(r) / 8);
        const float line = 0.5f + 0.5f * std::sin((static_cast<float>(r) + bend * static_cast<float>(rows) / 4) /
                                                       period * 6.2832f + phase);
        float v = shade - 0.1f * line * line * line;
        // Seams: a dark groove under each board, its upper edge catching the light.
        if (r == 0) v -= 0.55f;
        else if (r == 1) v -= 0.25f;
        else if (r == rows - 1) v += 0.08f;
        const int from_joint = ((x - joint) % size + size) % size;
        if (from_joint == 0) v -= 0.45f;
        else if (from_joint == 1) v -= 0.15f;
        c.at(x, y) += v;
      }
  }
  return to_image(c, 30);
}

SurfaceGrains surface_grains() {
  enum : int { kNoise, kLawn, kBoards, kSpeckle };
  SurfaceGrains g;
  g.grains.push_back(SurfaceGrain{noise_texture(), {2.7f, 2.7f}, false});
  g.grains.push_back(SurfaceGrain{lawn_texture(), {1.6f, 1.6f}, false});
  g.grains.push_back(SurfaceGrain{board_texture(), {1.6f, 0.8f}, true});
  g.grains.push_back(SurfaceGrain{speckle_texture(), {1.0f, 1.0f}, false});
  g.choose = [](const platform::MeshRenderer& r) -> GrainChoice {
    using platform::MeshShape;
    const platform::Material& m = r.material;
    const MeshShape shape = r.mesh->shape;
    const platform::Color c = m.color;
    // Ice keeps its slick look: only a hint of frost.
    const float speckle = c.b > c.r && c.b > c.g ? 0.12f : 0.3f;
    if (!m.pattern.empty()) {
      // Blades on green only: a patterned sheet is water or a belt, and a ground of another
      // colour is water, sand or snow.
      if (shape == MeshShape::plane) return {kNoise, 0.1f};
      // The scenery's ground lies far below and is seen at a slant: only a hint of grain, and
      // only at the high quality, as it fills half the view.
      const bool ground = shape == MeshShape::box;
      if (!(c.g > 1.15f * c.r && c.g > 1.15f * c.b)) return {kSpeckle, speckle, ground};
      if (ground) return {kLawn, 0.35f, true};
      return {kLawn, 0.55f};
    }
    switch (shape) {
      case MeshShape::box:
        // The flag is cloth.
        if (r.object().name() == "flag") return {kNoise, 0.07f};
        return {kBoards, 0.6f};
      case MeshShape::cylinder: return {kNoise, 0.05f};
      case MeshShape::sphere: {
        const platform::Vec3 s = glm::abs(r.transform().lossy_scale());
        if (std::max({s.x, s.y, s.z}) > 0.6f) return {kNoise, 0.12f};  // tree crowns, not balls
        // Balls: a faint dimpling. It also draws them with the grained surfaces' shader, one
        // program fewer for a software renderer to hold (about a megabyte each).
        return {kNoise, 0.04f};
      }
      case MeshShape::plane:
      case MeshShape::custom: return {kSpeckle, speckle};  // sand, ice and paths
    }
    return {};
  };
  return g;
}

}  // namespace content
