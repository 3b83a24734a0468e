#include "render/text_outline.h"

#include <algorithm>

#include "render/font.h"

namespace dc::gl {

namespace {

// Thinner than this an outline blurs into the glyph's own antialiasing: on a
// small phone the combo's text would lose its edge against the ground.
constexpr float kLeastPixels = 2.5f;

}  // namespace

OutlineQuads outlineQuads(float width, float size, float pixelsPerUnit, bool leastWidth) {
  OutlineQuads out;
  if (!(width > 0) || !(size > 0) || !(pixelsPerUnit > 0)) return out;
  if (leastWidth) width = std::max(width, kLeastPixels / pixelsPerUnit);
  const float texelsPerUnit = Font::texelsPerUnit(size);
  const float pixelsPerTexel = pixelsPerUnit / texelsPerUnit;
  const float range = Font::distanceRange();
  const float pixel = 1 / pixelsPerTexel;  // in atlas texels
  // Past the range every texel reads as far: the edge must fade out before
  // it, or the whole quad would show.
  const float texels = std::min(width * texelsPerUnit, range - pixel);
  if (!(texels > 0)) return out;
  out.drawn = true;
  out.grow = (texels + pixel) / texelsPerUnit;
  // Solid over the whole width, as a glyph shifted by it covers with its
  // own antialiased edge beyond: alpha = (texels - distance) * pixelsPerTexel
  // + 1, with the distance read as range * (1 - a).
  out.edge = {range * pixelsPerTexel, (texels - range) * pixelsPerTexel + 1};
  return out;
}

}  // namespace dc::gl
