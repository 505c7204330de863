#pragma once
// The flat, see-through things of a frame as triangles: ribbons that turn to face the camera (line
// renderers, trails), particles as camera-facing squares, and soft discs lying on a surface (the
// ball's blob shadow). Built on the CPU each frame; the GPU only blends them.
#include "platform/render/color.h"
#include "platform/render/particle_system.h"

#include <span>
#include <vector>

namespace platform {
class LineRenderer;
class TrailRenderer;
}  // namespace platform

namespace platform::desktop {

// How a sprite fades out at its edges, by its shape coordinates (u, v in -1..1).
enum class SoftEdge { across = 0, round = 1 };

struct SpriteVertex {
  Vec3 position;
  Color color;
  Vec3 shape;  // u, v, and the SoftEdge as a number
};

// Two triangles a point: a strip through the points whose width faces the eye; widths and colours
// go one per point. Fewer than two points, or points that all coincide, add nothing.
void append_ribbon(std::vector<SpriteVertex>& out, std::span<const Vec3> points, std::span<const float> widths,
                   std::span<const Color> colors, const Vec3& eye);

// A square centred on `center`, spanning center +- half_u +- half_v.
void append_quad(std::vector<SpriteVertex>& out, const Vec3& center, const Vec3& half_u, const Vec3& half_v,
                 const Color& color, SoftEdge edge);

// A line renderer's points with its widths and colours (material colour times the gradient).
void append_line(std::vector<SpriteVertex>& out, const LineRenderer& line, const Vec3& eye);
// A trail from its oldest point to the object's position now, thinning and fading with age.
void append_trail(std::vector<SpriteVertex>& out, const TrailRenderer& trail, double now, const Vec3& head,
                  const Vec3& eye);

struct Particle {
  Vec3 position;
  float size;
  Color color;
};

// The particles alive now, each derived from the emitter's seed and its index (so a replay looks
// the same): released along `rotation`'s forward axis within the cone, from `origin`, falling with
// the emission's gravity. The newest max_particles at most.
std::vector<Particle> live_particles(const ParticleSystem& system, const Vec3& origin, const Quat& rotation);

}  // namespace platform::desktop
