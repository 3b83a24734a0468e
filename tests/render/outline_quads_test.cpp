// How a label's outline quad turns the distance atlas into its edge: solid
// to its width, a pixel of antialiased edge beyond, and the quad holding it.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/font.h"
#include "render/text_outline.h"

namespace {

using namespace dc;
using namespace dc::gl;

// The outline's alpha where a texel lies `texels` outside the glyph, as the
// shader reads it from the distance atlas.
float alphaAt(const OutlineQuads& o, float texels) {
  const float level = std::clamp(1 - texels / Font::distanceRange(), 0.0f, 1.0f);
  return std::clamp(level * o.edge.slope + o.edge.offset, 0.0f, 1.0f);
}

TEST(OutlineQuads, EndAtTheDrawnWidthWithAPixelWideEdgeInsideTheQuad) {
  struct Case {
    float width, size, pixelsPerUnit;
    bool leastWidth;
    float pixels;  // the outline's width on screen
    const char* what;
  };
  const Case cases[] = {
      {7, 40, 1, true, 7, "a HUD label at its reference size"},
      {7, 40, 2.7f, true, 18.9f, "the same on a large phone"},
      {0.5f, 40, 1, true, 2.5f, "thinner than the least width"},
      {0.5f, 40, 1, false, 0.5f, "a 3D label has no least width"},
      {0.09f, 0.9f, 60, false, 5.4f, "an enemy's number"},
      {18, 90, 1, true, 18, "as wide as a label allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OutlineQuads o = outlineQuads(c.width, c.size, c.pixelsPerUnit, c.leastWidth);
    ASSERT_TRUE(o.drawn);
    const float perPixel = Font::texelsPerUnit(c.size) / c.pixelsPerUnit;  // texels
    const float edge = c.pixels * perPixel;
    EXPECT_NEAR(alphaAt(o, 0), 1, 1e-4f) << "against the glyph";
    EXPECT_NEAR(alphaAt(o, edge), 1, 1e-3f) << "solid over its whole width";
    EXPECT_NEAR(alphaAt(o, edge + 0.5f * perPixel), 0.5f, 1e-3f) << "then a pixel's edge";
    EXPECT_NEAR(alphaAt(o, edge + perPixel), 0, 1e-3f);
    EXPECT_EQ(alphaAt(o, Font::distanceRange()), 0) << "far texels, a neighbour's gap, stay clear";
    EXPECT_GE(o.grow * Font::texelsPerUnit(c.size), edge + perPixel - 1e-3f)
        << "the quad holds the whole edge";
    EXPECT_LE(o.grow * Font::texelsPerUnit(c.size), Font::distanceRange() + 1e-3f);
  }
}

TEST(OutlineQuads, TinyTextKeepsItsQuadClearPastTheRange) {
  // At 12 pixels the least width is more texels than the atlas measures.
  const OutlineQuads o = outlineQuads(0.1f, 12, 1, true);
  ASSERT_TRUE(o.drawn);
  EXPECT_EQ(alphaAt(o, Font::distanceRange()), 0);
  EXPECT_NEAR(alphaAt(o, 0), 1, 1e-4f);
  EXPECT_LE(o.grow * Font::texelsPerUnit(12), Font::distanceRange() + 1e-3f);
}

TEST(OutlineQuads, NoneWithoutAWidthOrAScale) {
  for (auto [width, ppu] : {std::pair{0.0f, 1.0f}, {-1.0f, 1.0f}, {3.0f, 0.0f}, {3.0f, -2.0f}})
    EXPECT_FALSE(outlineQuads(width, 40, ppu, true).drawn) << width << " " << ppu;
}

}  // namespace
