// A label's outline drawn from the font's distance atlas: each glyph once
// more, grown by the outline's width and under the fill, its alpha the
// texel's distance from the glyph: solid over the width, then a pixel-wide
// antialiased edge. One quad per glyph for any width.
#pragma once

#include "platform/base/math.h"
#include "render/quad_batch.h"

namespace dc::gl {

struct OutlineQuads {
  bool drawn = false;
  float grow = 0;  // label units added to each side of a glyph's quad
  Edge edge;       // the distance atlas's alpha to the outline's
};

// The outline `width` label units wide of text at `size` drawn at
// `pixelsPerUnit`. With `leastWidth` (the HUD, whose scale is exact) no
// outline is drawn thinner than two and a half pixels. None where the
// scale is not positive.
OutlineQuads outlineQuads(float width, float size, float pixelsPerUnit, bool leastWidth);

// The outline's colour as drawn: its own, faded with the fill.
inline Color outlineColour(Color outline, Color fill) {
  return {outline.r, outline.g, outline.b, outline.a * fill.a};
}

}  // namespace dc::gl
