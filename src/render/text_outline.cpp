#include "render/text_outline.h"

#include <algorithm>
#include <cmath>

namespace dc::gl {

namespace {

constexpr float kRingStepPixels = 2;
constexpr int kMostRings = 3;
constexpr float kRoundPixels = 3;  // an outer ring wider than this takes 16 directions
constexpr int kUnknownScaleRings = 2;
static_assert((kMostRings - 1) * 8 + 16 <= int(std::tuple_size_v<decltype(OutlineOffsets::shifts)>),
              "the outline's shifts fit their list");
// Thinner than this an outline blurs into the glyph's own antialiasing: on a
// small phone the combo's text would lose its edge against the ground.
constexpr float kLeastPixels = 2.5f;

}  // namespace

OutlineOffsets outlineOffsets(float width, float pixelsPerUnit) {
  OutlineOffsets out;
  if (!(width > 0)) return out;
  if (pixelsPerUnit > 0) width = std::max(width, kLeastPixels / pixelsPerUnit);
  const float pixels = width * pixelsPerUnit;
  const int rings = pixelsPerUnit > 0
                        ? std::clamp(int(std::ceil(pixels / kRingStepPixels)), 1, kMostRings)
                        : kUnknownScaleRings;
  for (int ring = 1; ring <= rings; ++ring) {
    const float radius = width * float(ring) / float(rings);
    const bool round = ring == rings && (pixelsPerUnit <= 0 || pixels > kRoundPixels);
    const int directions = round ? 16 : 8;
    for (int i = 0; i < directions; ++i) {
      const float angle = float(i) * 2 * float(M_PI) / float(directions);
      out.shifts[size_t(out.count++)] = Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
  }
  return out;
}

}  // namespace dc::gl
