#include "content/textures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace content;

TEST(NoiseTexture, TilesSeamlesslyAroundMidGrey) {
  const SurfaceTexture img = noise_texture(64);
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.rgba.size(), 64u * 64u * 4u);
  double sum = 0, sq = 0, inner_step = 0, wrap_step = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double v = img.grey(x, y);
      sum += v;
      sq += v * v;
      if (x > 0) inner_step += std::abs(v - img.grey(x - 1, y));
    }
  for (int y = 0; y < 64; ++y) wrap_step += std::abs(static_cast<double>(img.grey(0, y)) - img.grey(63, y));
  const double mean = sum / (64 * 64), spread = std::sqrt(sq / (64 * 64) - mean * mean);
  EXPECT_NEAR(mean, 128, 25);
  EXPECT_GT(spread, 8);  // not flat
  // Across the wrap the image steps no more than between neighbours inside it.
  EXPECT_LT(wrap_step / 64, 3 * inner_step / (63 * 64) + 1);
}
