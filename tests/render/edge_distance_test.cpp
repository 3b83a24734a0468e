// The distance atlas outlines are read from: each pixel's distance to the
// nearest shape edge, in every direction from the shape.
#include "render/edge_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace dc;

constexpr int kSize = 40;
constexpr float kRange = 10;

// A fully covered square over pixels [16, 20) on both axes, so its edges
// lie at 15.5 and 19.5, and a lone half-covered pixel away from it.
std::vector<uint8_t> fixture() {
  std::vector<uint8_t> coverage(kSize * kSize, 0);
  for (int y = 16; y < 20; ++y)
    for (int x = 16; x < 20; ++x) coverage[size_t(y * kSize + x)] = 255;
  coverage[size_t(4 * kSize + 4)] = 128;
  return coverage;
}

float distanceAt(const std::vector<uint8_t>& levels, int x, int y) {
  return (1 - float(levels[size_t(y * kSize + x)]) / 255) * kRange;
}

TEST(EdgeDistance, MeasuresFromTheNearestEdgeOnEverySide) {
  const auto levels = edgeDistances(fixture(), kSize, kSize, kRange);
  struct Case {
    int x, y;
    float distance;
    const char* where;
  };
  // Pixel centres against the square's edges (half a pixel from its outer
  // pixels' centres) and the lone pixel's (its coverage puts the edge on it).
  const Case cases[] = {
      {17, 17, 0, "inside"},
      {23, 17, 3.5f, "right"},
      {12, 18, 3.5f, "left"},
      {18, 13, 2.5f, "above"},
      {17, 25, 5.5f, "below"},
      {22, 22, std::hypot(3.0f, 3.0f) - 0.5f, "below right"},
      {13, 13, std::hypot(3.0f, 3.0f) - 0.5f, "above left"},
      {22, 13, std::hypot(3.0f, 3.0f) - 0.5f, "above right"},
      {13, 22, std::hypot(3.0f, 3.0f) - 0.5f, "below left"},
      {4, 7, 3, "beside the half-covered pixel"},
      {30, 30, kRange, "past the range"},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(distanceAt(levels, c.x, c.y), c.distance, kRange / 255 + 0.01f) << c.where;
}

TEST(EdgeDistance, AnEmptyImageIsFarEverywhere) {
  const auto levels = edgeDistances(std::vector<uint8_t>(16, 0), 4, 4, kRange);
  for (uint8_t level : levels) EXPECT_EQ(level, 0);
}

}  // namespace
