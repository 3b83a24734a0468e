// A label's outline drawn from the same glyph atlas as its fill: the glyphs
// again in the outline colour, shifted in a ring of directions around where
// the fill goes, under it. Cheap (more quads in the same run, no second
// atlas) and the same for every width, font and size.
#pragma once

#include <array>

#include "platform/base/math.h"

namespace dc::gl {

// The shifts, in the label's units, for an outline `width` wide of a label
// drawn at `pixelsPerUnit` (0 when not known, as for a 3D label). Rings come
// in steps of at most two pixels, so a stroke thinner than the outline
// leaves no gap between the glyph and the outline's edge; a wide outer ring
// takes more directions so its corners stay round. Where the scale is known,
// no outline is drawn thinner than two and a half pixels.
// A fixed list, so drawing a label's outline allocates nothing per frame.
struct OutlineOffsets {
  std::array<Vec2, 32> shifts;  // the most rings, the outer one round
  int count = 0;
  const Vec2* begin() const { return shifts.data(); }
  const Vec2* end() const { return shifts.data() + count; }
};
OutlineOffsets outlineOffsets(float width, float pixelsPerUnit);

// The outline's colour as drawn: its own, faded with the fill.
inline Color outlineColour(Color outline, Color fill) {
  return {outline.r, outline.g, outline.b, outline.a * fill.a};
}

}  // namespace dc::gl
