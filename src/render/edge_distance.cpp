#include "render/edge_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace dc {

namespace {

struct Point {
  int x, y;
};

// Two sweeps, each pixel taking the nearest edge pixel its already swept
// neighbours found (dead reckoning): near exact, and linear in the pixels.
class Sweeper {
 public:
  Sweeper(const std::vector<uint8_t>& coverage, int width, int height)
      : coverage_(coverage),
        width_(width),
        height_(height),
        nearest_(coverage.size(), {-1, -1}),
        distance_(coverage.size(), std::numeric_limits<float>::infinity()) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (coverage[index(x, y)] > 0) {
          nearest_[index(x, y)] = {x, y};
          distance_[index(x, y)] = offset({x, y});
        }
  }

  void sweep() {
    constexpr std::array<Point, 4> before{{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}}};
    constexpr std::array<Point, 4> after{{{1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) relax(x, y, before);
    for (int y = height_ - 1; y >= 0; --y)
      for (int x = width_ - 1; x >= 0; --x) relax(x, y, after);
  }

  float distance(int x, int y) const { return distance_[index(x, y)]; }

 private:
  size_t index(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }

  // From an edge pixel's centre to the edge itself: half a pixel out when
  // it is barely covered, half a pixel in when it is full.
  float offset(Point p) const { return 0.5f - float(coverage_[index(p.x, p.y)]) / 255.0f; }

  void relax(int x, int y, const std::array<Point, 4>& neighbours) {
    float& best = distance_[index(x, y)];
    for (Point d : neighbours) {
      const int nx = x + d.x, ny = y + d.y;
      if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
      const Point q = nearest_[index(nx, ny)];
      if (q.x < 0) continue;
      const float candidate = std::hypot(float(x - q.x), float(y - q.y)) + offset(q);
      if (candidate < best) {
        best = candidate;
        nearest_[index(x, y)] = q;
      }
    }
  }

  const std::vector<uint8_t>& coverage_;
  int width_, height_;
  std::vector<Point> nearest_;
  std::vector<float> distance_;
};

}  // namespace

std::vector<uint8_t> edgeDistances(const std::vector<uint8_t>& coverage, int width, int height,
                                   float range) {
  Sweeper sweeper(coverage, width, height);
  sweeper.sweep();
  std::vector<uint8_t> out(coverage.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float d = sweeper.distance(x, y);
      const float level = std::clamp(1 - d / range, 0.0f, 1.0f);
      out[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::lround(level * 255));
    }
  return out;
}

}  // namespace dc
