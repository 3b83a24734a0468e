/*
 * Turns two frames that differ only in their text fill into a per-pixel coverage map, then uses
 * that map to set a text's luminance against the pixels beside it. measureTextContrast indexes the
 * map by its frame's own width, so all three images must share one size. The glyphs' median
 * luminance comes first, because every surrounding pixel's ratio is taken against it.
 */
#include "support/contrast.h"

#include <algorithm>
#include <cmath>

namespace dc::test {

namespace {

double linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Coverage below this is the rounding of two frames, not a glyph's edge.
constexpr float kTouched = 3.0f / 255;
constexpr float kGlyph = 0.6f;

}  // namespace

double relativeLuminance(Rgb c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<float> fillCoverage(const Image& black, const Image& white) {
  std::vector<float> out(size_t(black.width) * size_t(black.height), 0);
  // Frames of different sizes give an all-zero map, in which measureTextContrast finds no glyph
  // pixels.
  if (white.width != black.width || white.height != black.height) return out;
  for (size_t i = 0; i < out.size(); ++i) {
    int sum = 0;
    for (size_t c = 0; c < 3; ++c)
      sum += std::abs(int(white.rgb[i * 3 + c]) - black.rgb[i * 3 + c]);
    // A fully covered pixel goes from 0 to 255 in three channels: 765 / 765 = 1.
    out[i] = float(sum) / (3 * 255.0f);
  }
  return out;
}

TextContrast measureTextContrast(const Image& frame, const std::vector<float>& coverage,
                                 const ScreenRect& rect, int radius) {
  TextContrast out;
  const int x0 = std::max(0, int(std::floor(rect.min.x)));
  const int y0 = std::max(0, int(std::floor(rect.min.y)));
  const int x1 = std::min(frame.width, int(std::ceil(rect.max.x)));
  const int y1 = std::min(frame.height, int(std::ceil(rect.max.y)));
  auto cover = [&](int x, int y) { return coverage[size_t(y) * size_t(frame.width) + size_t(x)]; };

  std::vector<double> glyphs;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (cover(x, y) >= kGlyph) glyphs.push_back(relativeLuminance(frame.at(x, y)));
  out.glyphPixels = int(glyphs.size());
  if (glyphs.empty()) return out;
  // Only the middle element has to land in its place; of four pixels, index 2 is taken.
  std::nth_element(glyphs.begin(), glyphs.begin() + long(glyphs.size() / 2), glyphs.end());
  out.textLuminance = glyphs[glyphs.size() / 2];

  // Around: untouched pixels near a touched one of this rectangle.
  std::vector<std::pair<double, double>> around;  // contrast, luminance
  for (int y = std::max(0, y0 - radius); y < std::min(frame.height, y1 + radius); ++y)
    for (int x = std::max(0, x0 - radius); x < std::min(frame.width, x1 + radius); ++x) {
      if (cover(x, y) > kTouched) continue;
      bool near = false;
      for (int dy = -radius; dy <= radius && !near; ++dy)
        for (int dx = -radius; dx <= radius && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (dx * dx + dy * dy > radius * radius) continue;
          // Only touches inside the rectangle count, so a neighbouring text's glyphs do not add
          // their surroundings.
          if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1) continue;
          near = cover(nx, ny) > kTouched;
        }
      if (!near) continue;
      const double l = relativeLuminance(frame.at(x, y));
      around.emplace_back(contrastRatio(out.textLuminance, l), l);
    }
  out.aroundPixels = int(around.size());
  if (around.empty()) return out;
  // Pairs order by contrast first: of 50 pixels index 5 is taken, leaving out the five lowest.
  // Under ten pixels, the lowest itself decides.
  const auto worst = around.begin() + long(around.size() / 10);
  std::nth_element(around.begin(), worst, around.end());
  out.ratio = worst->first;
  out.aroundLuminance = worst->second;
  return out;
}

}  // namespace dc::test
