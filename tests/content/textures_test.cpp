#include "content/textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

using namespace content;

namespace {

struct Generator {
  std::string name;
  std::function<SurfaceTexture()> make;
};
void PrintTo(const Generator& g, std::ostream* os) { *os << g.name; }

// Mean absolute step between horizontal (dx = 1) or vertical neighbours, the wrap excluded.
double inner_step(const SurfaceTexture& img, int dx, int dy) {
  double sum = 0;
  int n = 0;
  for (int y = dy; y < img.height; ++y)
    for (int x = dx; x < img.width; ++x, ++n) sum += std::abs(img.grey(x, y) - img.grey(x - dx, y - dy));
  return sum / n;
}

// The mean step across the boundary between column (or row) `from` and `to`.
double step_across(const SurfaceTexture& img, bool columns, int from, int to) {
  const int n = columns ? img.height : img.width;
  double sum = 0;
  for (int i = 0; i < n; ++i)
    sum += columns ? std::abs(img.grey(to, i) - img.grey(from, i)) : std::abs(img.grey(i, to) - img.grey(i, from));
  return sum / n;
}

// Across the wrap the image steps no more than across the roughest boundary inside it (a board
// seam is one; a tile that does not wrap steps far more).
void expect_seamless(const SurfaceTexture& img, bool columns) {
  const int size = columns ? img.width : img.height;
  double roughest = 0;
  for (int i = 1; i < size; ++i) roughest = std::max(roughest, step_across(img, columns, i - 1, i));
  EXPECT_LE(step_across(img, columns, size - 1, 0), 1.1 * roughest + 1) << (columns ? "left to right" : "top to bottom");
}

}  // namespace

class Grains : public ::testing::TestWithParam<Generator> {};

// Every grain tiles without a seam, sits around mid grey (so it keeps the surface's colour on
// average), shows something, and comes out the same on every run.
TEST_P(Grains, TileSeamlesslyAroundMidGreyTheSameEachTime) {
  const SurfaceTexture img = GetParam().make();
  ASSERT_GT(img.width, 0);
  ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(4 * img.width * img.height));
  double sum = 0, sq = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const double v = img.grey(x, y);
      sum += v;
      sq += v * v;
    }
  const double n = img.width * img.height, mean = sum / n, spread = std::sqrt(sq / n - mean * mean);
  EXPECT_NEAR(mean, 128, 6);
  EXPECT_GT(spread, 8);  // not flat
  expect_seamless(img, true);
  expect_seamless(img, false);
  EXPECT_EQ(GetParam().make().rgba, img.rgba);
}

INSTANTIATE_TEST_SUITE_P(Content, Grains,
                         ::testing::Values(Generator{"noise", [] { return noise_texture(64); }},
                                           Generator{"speckle", [] { return speckle_texture(64); }},
                                           Generator{"lawn", [] { return lawn_texture(128); }},
                                           Generator{"boards", [] { return board_texture(128, 4); }}),
                         [](const auto& info) { return info.param.name; });

// The renderer lays the lawn's y along the fairway and the boards' x along a rail: the blades
// must lean along y and the boards lie along x, or both come out turned across.
TEST(Grains, BladesLeanAlongYAndBoardsLieAlongX) {
  const SurfaceTexture lawn = lawn_texture(256);
  EXPECT_GT(inner_step(lawn, 1, 0), 1.2 * inner_step(lawn, 0, 1));

  constexpr int kSize = 128, kBoards = 4, kRows = kSize / kBoards;
  const SurfaceTexture boards = board_texture(kSize, kBoards);
  const auto row_mean = [&](int y) {
    double s = 0;
    for (int x = 0; x < kSize; ++x) s += boards.grey(x, y);
    return s / kSize;
  };
  for (int b = 0; b < kBoards; ++b) {
    SCOPED_TRACE(b);
    // The groove under each board is darker than the board's middle all along it.
    EXPECT_LT(row_mean(b * kRows), row_mean(b * kRows + kRows / 2) - 20);
  }
  EXPECT_TRUE(board_texture(kSize, 5).rgba.empty());  // boards that do not fit a whole number of rows
}
