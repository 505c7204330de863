#include "content/sprite_art.h"

#include "platform/desktop/ui_paint/geometry.h"
#include "platform/desktop/ui_paint/text_layout.h"
#include "platform/ui/image.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace content {

using namespace platform;

namespace {

constexpr Color rgb(int hex) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, 1};
}

// Drawing in the rectangle's own fractions: (0, 0) bottom-left to (1, 1) top-right.
struct Canvas {
  ImDrawList& list;
  const Affine2& a;
  Vec2 min, max;
  Look look;
  Color tint;

  Vec2 at(float u, float v) const { return min + (max - min) * Vec2{u, v}; }
  Color paint(const Color& c) const { return look.apply(c * tint); }
  void poly(const Polygon& p, const Color& c) const { fill(list, a, p, paint(c)); }
  void rect(float u0, float v0, float u1, float v1, const Color& c) const {
    poly({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, c);
  }
  void oval(float u0, float v0, float u1, float v1, const Color& c) const { poly(ellipse(at(u0, v0), at(u1, v1)), c); }
  // An oval's part between two angles (degrees, counter-clockwise from +u), closed through its centre.
  void wedge(float cu, float cv, float ru, float rv, float from, float to, const Color& c) const {
    Polygon p{at(cu, cv)};
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
      const float t = (from + (to - from) * static_cast<float>(i) / kSteps) * std::numbers::pi_v<float> / 180;
      p.push_back(at(cu + ru * std::cos(t), cv + rv * std::sin(t)));
    }
    poly(p, c);
  }
  void tri(Vec2 p, Vec2 q, Vec2 r, const Color& c) const { poly({at(p.x, p.y), at(q.x, q.y), at(r.x, r.y)}, c); }
};

// ---- faces

struct Face {
  Color back, skin, hair;
  int style;  // 0 short, 1 spiky, 2 long, 3 cap, 4 bun, 5 curls
  bool beard;
};
constexpr Face kFaces[kAvatarLooks] = {
    {rgb(0x3d7bd9), rgb(0xf2c9a0), rgb(0x4a2b12), 0, false}, {rgb(0xd94f4f), rgb(0xc98d5f), rgb(0x111111), 1, false},
    {rgb(0x46b36b), rgb(0xf5d6b8), rgb(0xe0b040), 2, false}, {rgb(0x9b59d0), rgb(0x8d5a3b), rgb(0x1d1d1d), 3, true},
    {rgb(0xf0a030), rgb(0xf2c9a0), rgb(0xb5451b), 4, false}, {rgb(0x2bb3b3), rgb(0x6e4429), rgb(0x2a1a0e), 5, false},
    {rgb(0xe05da8), rgb(0xf5d6b8), rgb(0x8a8a8a), 0, true},  {rgb(0x5a6a80), rgb(0xd9a77a), rgb(0x6b3fa0), 1, false},
};

void face(const Canvas& c, int index) {
  const Face& f = kFaces[index % kAvatarLooks];
  c.oval(0, 0, 1, 1, f.back);
  if (f.style == 2) c.oval(0.2f, 0.12f, 0.8f, 0.86f, f.hair);  // long hair falls behind the face
  c.oval(0.26f, 0.18f, 0.74f, 0.78f, f.skin);
  c.oval(0.2f, 0.4f, 0.3f, 0.54f, f.skin);  // ears
  c.oval(0.7f, 0.4f, 0.8f, 0.54f, f.skin);
  switch (f.style) {
    case 0:
    case 2:
      c.wedge(0.5f, 0.6f, 0.25f, 0.22f, 0, 180, f.hair);
      break;
    case 1:
      for (int i = 0; i < 5; ++i) {
        const float u = 0.27f + 0.092f * static_cast<float>(i);
        c.tri({u, 0.64f}, {u + 0.092f, 0.64f}, {u + 0.046f, 0.88f}, f.hair);
      }
      c.rect(0.27f, 0.62f, 0.73f, 0.7f, f.hair);
      break;
    case 3:
      c.wedge(0.5f, 0.63f, 0.26f, 0.2f, 0, 180, f.hair);
      c.rect(0.45f, 0.6f, 0.86f, 0.66f, f.hair);  // the peak
      break;
    case 4:
      c.wedge(0.5f, 0.6f, 0.25f, 0.2f, 0, 180, f.hair);
      c.oval(0.4f, 0.78f, 0.6f, 0.94f, f.hair);
      break;
    case 5:
      for (int i = 0; i < 5; ++i) {
        const float u = 0.24f + 0.105f * static_cast<float>(i);
        c.oval(u, 0.62f, u + 0.14f, 0.8f, f.hair);
      }
      break;
  }
  const Color eye = rgb(0x1b1b1b);
  c.oval(0.37f, 0.46f, 0.44f, 0.55f, eye);
  c.oval(0.56f, 0.46f, 0.63f, 0.55f, eye);
  if (f.beard) c.wedge(0.5f, 0.36f, 0.2f, 0.17f, 180, 360, f.hair);
  c.wedge(0.5f, 0.36f, 0.1f, 0.07f, 180, 360, rgb(0xb3302f));  // the smile
}

// ---- flags

enum class FlagKind { vertical3, horizontal3, disc, nordic, diamond, wheel, spain };
struct Flag {
  FlagKind kind;
  Color a, b, c;
  const char* word;  // the greeting that goes with it
};
constexpr Flag kFlags[kFlagLooks] = {
    {FlagKind::vertical3, rgb(0x0055a4), rgb(0xffffff), rgb(0xef4135), "Bonjour"},
    {FlagKind::diamond, rgb(0x009c3b), rgb(0xffdf00), rgb(0x002776), "Ola"},
    {FlagKind::horizontal3, rgb(0x000000), rgb(0xdd0000), rgb(0xffce00), "Hallo"},
    {FlagKind::vertical3, rgb(0x009246), rgb(0xffffff), rgb(0xce2b37), "Ciao"},
    {FlagKind::disc, rgb(0xffffff), rgb(0xbc002d), rgb(0xbc002d), "Konnichiwa"},
    {FlagKind::nordic, rgb(0x006aa7), rgb(0xfecc00), rgb(0xfecc00), "Hej"},
    {FlagKind::spain, rgb(0xaa151b), rgb(0xf1bf00), rgb(0xaa151b), "Hola"},
    {FlagKind::wheel, rgb(0xff9933), rgb(0xffffff), rgb(0x138808), "Namaste"},
    {FlagKind::vertical3, rgb(0x169b62), rgb(0xffffff), rgb(0xff883e), "Dia duit"},
    {FlagKind::vertical3, rgb(0x008751), rgb(0xffffff), rgb(0x008751), "Sannu"},
};

void flag(const Canvas& c, int index) {
  const Flag& f = kFlags[index % kFlagLooks];
  switch (f.kind) {
    case FlagKind::vertical3:
      c.rect(0, 0, 1.0f / 3, 1, f.a);
      c.rect(1.0f / 3, 0, 2.0f / 3, 1, f.b);
      c.rect(2.0f / 3, 0, 1, 1, f.c);
      break;
    case FlagKind::horizontal3:
    case FlagKind::wheel:
      c.rect(0, 2.0f / 3, 1, 1, f.a);
      c.rect(0, 1.0f / 3, 1, 2.0f / 3, f.b);
      c.rect(0, 0, 1, 1.0f / 3, f.c);
      if (f.kind == FlagKind::wheel) c.oval(0.44f, 0.39f, 0.56f, 0.61f, rgb(0x000080));
      break;
    case FlagKind::spain:
      c.rect(0, 0, 1, 1, f.a);
      c.rect(0, 0.25f, 1, 0.75f, f.b);
      break;
    case FlagKind::disc:
      c.rect(0, 0, 1, 1, f.a);
      c.oval(0.35f, 0.23f, 0.65f, 0.77f, f.b);
      break;
    case FlagKind::nordic:
      c.rect(0, 0, 1, 1, f.a);
      c.rect(0.3f, 0, 0.42f, 1, f.b);
      c.rect(0, 0.41f, 1, 0.59f, f.b);
      break;
    case FlagKind::diamond:
      c.rect(0, 0, 1, 1, f.a);
      c.poly({c.at(0.08f, 0.5f), c.at(0.5f, 0.1f), c.at(0.92f, 0.5f), c.at(0.5f, 0.9f)}, f.b);
      c.oval(0.36f, 0.25f, 0.64f, 0.75f, f.c);
      break;
  }
}

// ---- greetings: a bubble in the flag's colour with its word

void greeting(const Canvas& c, int index, const UiFonts& fonts) {
  const Flag& f = kFlags[index % kFlagLooks];
  const Color body = f.kind == FlagKind::disc ? f.b : f.a == rgb(0xffffff) ? f.c : f.a;
  c.poly(rounded_rect(c.at(0, 0.22f), c.at(1, 1), (c.max - c.min) * Vec2{0.12f, 0.2f}), body);
  c.tri({0.18f, 0.3f}, {0.36f, 0.3f}, {0.12f, 0}, body);
  if (fonts.regular.empty()) return;
  const Vec2 lo = c.at(0.04f, 0.26f), hi = c.at(0.96f, 0.96f);
  const Upright u = upright_box(c.a, lo, hi);
  TextStyle style;
  style.alignment = TextAnchor::middle_center;
  style.horizontal_overflow = TextOverflow::overflow;
  style.bold = true;
  style.font_size = std::max(8, static_cast<int>((hi.y - lo.y) * 0.5f));
  const std::string_view word = f.word;
  // Long words shrink to fit the bubble.
  const float fit = (hi.x - lo.x) / (0.55f * static_cast<float>(style.font_size) * static_cast<float>(word.size()));
  if (fit < 1) style.font_size = std::max(8, static_cast<int>(static_cast<float>(style.font_size) * fit));
  const float ppu = c.a.scale().y;
  const int from = c.list.VtxBuffer.Size;
  if (u.rotated) c.list.PushClipRect({-1e5f, -1e5f}, {1e5f, 1e5f}, false);  // culled only after turning
  draw_text(c.list, layout_text(fonts, style, word, u.top_left, u.size, ppu), c.paint(rgb(0xffffff)),
            TextOutline{{0, 0, 0, 0.6f}, {1, -1}}, ppu);
  if (u.rotated) c.list.PopClipRect();
  rotate_vertices(c.list, from, u);
}

// ---- prizes and the tick

void coins(const Canvas& c) {
  for (int i = 0; i < 3; ++i) {
    const float v = 0.1f + 0.22f * static_cast<float>(i);
    c.oval(0.15f, v, 0.85f, v + 0.34f, rgb(0xa87a12));
    c.oval(0.15f, v + 0.05f, 0.85f, v + 0.39f, rgb(0xf5c542));
  }
  c.oval(0.3f, 0.6f, 0.7f, 0.78f, rgb(0xffe08a));
}

void chips(const Canvas& c) {
  c.oval(0.05f, 0.05f, 0.95f, 0.95f, rgb(0xc62828));
  for (int i = 0; i < 8; ++i) {
    const float from = 45.0f * static_cast<float>(i);
    c.wedge(0.5f, 0.5f, 0.45f, 0.45f, from, from + 18, rgb(0xffffff));
  }
  c.oval(0.22f, 0.22f, 0.78f, 0.78f, rgb(0xc62828));
  c.oval(0.3f, 0.3f, 0.7f, 0.7f, rgb(0xef5350));
}

void balls(const Canvas& c) {
  const float lefts[] = {0.05f, 0.5f, 0.27f};
  const float bottoms[] = {0.05f, 0.05f, 0.42f};
  for (int i = 0; i < 3; ++i) {
    const float u = lefts[i], v = bottoms[i];
    c.oval(u, v, u + 0.45f, v + 0.5f, rgb(0xf4f4f4));
    c.oval(u + 0.12f, v + 0.26f, u + 0.18f, v + 0.32f, rgb(0xbdbdbd));
    c.oval(u + 0.26f, v + 0.3f, u + 0.32f, v + 0.36f, rgb(0xbdbdbd));
    c.oval(u + 0.2f, v + 0.14f, u + 0.26f, v + 0.2f, rgb(0xbdbdbd));
  }
}

void tick(const Canvas& c) {
  c.oval(0, 0, 1, 1, rgb(0x2e9e4f));
  const Color white = rgb(0xffffff);
  c.poly({c.at(0.2f, 0.52f), c.at(0.32f, 0.62f), c.at(0.46f, 0.46f), c.at(0.42f, 0.28f)}, white);
  c.poly({c.at(0.42f, 0.28f), c.at(0.46f, 0.46f), c.at(0.72f, 0.78f), c.at(0.82f, 0.68f)}, white);
}

std::optional<int> index_after(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
  return n;
}

}  // namespace

std::optional<SpriteArt> sprite_art(std::string_view sprite) {
  if (auto n = index_after(sprite, "avatar_")) return SpriteArt{ArtFamily::avatar, *n};
  if (auto n = index_after(sprite, "flag_")) return SpriteArt{ArtFamily::flag, *n};
  if (auto n = index_after(sprite, "greeting_")) return SpriteArt{ArtFamily::greeting, *n};
  if (sprite == "prize_coins") return SpriteArt{ArtFamily::prize_coins};
  if (sprite == "prize_chips") return SpriteArt{ArtFamily::prize_chips};
  if (sprite == "prize_balls") return SpriteArt{ArtFamily::prize_balls};
  if (sprite == "tick") return SpriteArt{ArtFamily::tick};
  return std::nullopt;
}

void paint_sprite_art(ImDrawList& list, const Affine2& a, const Image& img, const SpriteArt& art, const Vec2& min,
                      const Vec2& max, const Look& look, const UiFonts& fonts) {
  if (look.apply(img.color).a <= 0) return;
  const Canvas c{list, a, min, max, look, img.color};
  switch (art.family) {
    case ArtFamily::avatar: face(c, art.index); break;
    case ArtFamily::flag: flag(c, art.index); break;
    case ArtFamily::greeting: greeting(c, art.index, fonts); break;
    case ArtFamily::prize_coins: coins(c); break;
    case ArtFamily::prize_chips: chips(c); break;
    case ArtFamily::prize_balls: balls(c); break;
    case ArtFamily::tick: tick(c); break;
  }
}

bool paint_named_sprite(ImDrawList& list, const Affine2& a, const Image& img, const Vec2& min, const Vec2& max,
                        const Look& look, const UiFonts& fonts) {
  const auto art = sprite_art(img.sprite);
  if (!art) return false;
  paint_sprite_art(list, a, img, *art, min, max, look, fonts);
  return true;
}

}  // namespace content
