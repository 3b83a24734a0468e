/*
 * Draws the star by supersampling and returns it as pixels or as a PNG. Each pixel takes a grid of
 * sample points; a point inside the outline counts as face, one outside but within the rim's width
 * of an edge counts as rim, and the counts become colour and coverage. Nothing random or stored is
 * involved, so repeated calls agree.
 */
#include "star_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "png_writer.h"

namespace dc::art {

namespace {

constexpr int kSamples = 4;  // per pixel along each side
constexpr float kRimPixels = 6.0f;
// The HUD text's outline colour, as the coin icon's rim.
constexpr std::array<float, 3> kRim{0.04f, 0.05f, 0.09f};
constexpr float kPi = 3.14159265358979f;

struct Point {
  float x, y;
};

// The ten corners, the top point first, in pixels.
std::array<Point, 10> corners() {
  const float c = kStarIconSize * 0.5f;
  const float outer = c - kRimPixels - 1.5f;
  const float inner = outer * 0.45f;
  std::array<Point, 10> out{};
  for (int i = 0; i < 10; ++i) {
    // y grows downwards, so -π/2 points to the top; each step is 36°, alternating between an outer
    // radius of 56.5 pixels and an inner one of about 25.4.
    const float a = -kPi / 2 + float(i) * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    // Lowered a little so the star's weight sits in the middle of its square.
    out[size_t(i)] = {c + r * std::cos(a), c + outer * 0.08f + r * std::sin(a)};
  }
  return out;
}

bool inside(const std::array<Point, 10>& poly, Point p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[i], b = poly[j];
    // Even-odd test: each edge crossed to the right of the point flips the answer. Horizontal
    // edges fail the first comparison, so the division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float distanceToEdges(const std::array<Point, 10>& poly, Point p) {
  float best = 1e9f;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[j], b = poly[i];
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Clamping keeps the nearest point on the edge itself rather than on its endless line, which
    // also rounds the rim at the star's tips.
    const float t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
  }
  return best;
}

}  // namespace

std::vector<std::uint8_t> renderStarIcon() {
  const std::array<Point, 10> star = corners();
  std::vector<std::uint8_t> out(std::size_t(kStarIconSize) * kStarIconSize * 4, 0);
  for (int y = 0; y < kStarIconSize; ++y)
    for (int x = 0; x < kStarIconSize; ++x) {
      float face = 0, rim = 0, light = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{float(x) + (float(sx) + 0.5f) / kSamples,
                        float(y) + (float(sy) + 0.5f) / kSamples};
          if (inside(star, p)) {
            face += 1;
            // Lighter towards the top, so a tinted star is not a flat cut-out.
            light += 1.0f - 0.25f * p.y / float(kStarIconSize);
          } else if (distanceToEdges(star, p) <= kRimPixels) {
            rim += 1;
          }
        }
      const float total = kSamples * kSamples;
      const float alpha = (face + rim) / total;
      if (alpha <= 0) continue;
      std::uint8_t* px = &out[(std::size_t(y) * kStarIconSize + std::size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) {
        // Colour is averaged over the covered samples only, so a soft edge is not darkened by the
        // empty ones. With 4 face, 4 rim and 8 empty samples, the sum is divided by 8 while alpha
        // is 8/16, stored as 128.
        const float v = (light + kRim[size_t(c)] * rim) / (face + rim);
        px[c] = std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.0f));
      }
      px[3] = std::uint8_t(std::lround(alpha * 255.0f));
    }
  return out;
}

std::vector<std::uint8_t> starIconPng() {
  return encodePngRgba(kStarIconSize, kStarIconSize, renderStarIcon());
}

}  // namespace dc::art
