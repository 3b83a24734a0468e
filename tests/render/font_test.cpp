// Text layout with the installed default font (no GL needed).
#include <gtest/gtest.h>

#include <algorithm>

#include "render/font.h"

namespace {

using namespace dc;

TEST(Font, LaysOutOneQuadPerVisibleGlyphAtTheGivenSize) {
  const auto file = findDefaultFont();
  if (file.empty()) GTEST_SKIP() << "no TrueType font installed";
  std::string error;
  auto font = Font::load(file, &error);
  ASSERT_TRUE(font) << error;
  std::vector<Font::Glyph> glyphs;
  const float w36 = font->layout("12 / 40", 36, glyphs);
  EXPECT_EQ(glyphs.size(), 5u);  // spaces draw nothing
  EXPECT_NEAR(font->width("12 / 40", 72), w36 * 2, 0.01f);
  for (const auto& g : glyphs) {
    EXPECT_LT(g.min.x, g.max.x);
    EXPECT_LE(g.max.y, font->ascent(36) + 0.5f);
    EXPECT_GE(g.min.y, -font->descent(36) - 0.5f);
  }
  // A group separator of the number format ("1 234") is a glyph-less space
  // of its own, not a missing character.
  glyphs.clear();
  font->layout("1\u202F234", 36, glyphs);
  EXPECT_EQ(glyphs.size(), 4u);
}

// Glyphs drawn grown for their outline read the distance atlas around them:
// no two may lie closer than twice the range, or an outline would show a
// piece of its neighbour's.
TEST(Font, GlyphsLieFarEnoughApartForTheirOutlines) {
  const auto file = findDefaultFont();
  if (file.empty()) GTEST_SKIP() << "no TrueType font installed";
  std::string error;
  auto font = Font::load(file, &error);
  ASSERT_TRUE(font) << error;
  std::string all;
  for (char c = 33; c < 127; ++c) all += c;
  all += "\u00C9\u00E9\u00FC\u00DF";
  std::vector<Font::Glyph> glyphs;
  font->layout(all, 64, glyphs);
  ASSERT_GT(glyphs.size(), 90u);
  const float size = float(font->atlasSize()), gap = 2 * Font::distanceRange();
  for (size_t i = 0; i < glyphs.size(); ++i)
    for (size_t j = i + 1; j < glyphs.size(); ++j) {
      const auto& a = glyphs[i];
      const auto& b = glyphs[j];
      // Texels, y down: uvMin is the bottom-left.
      const float apartX = std::max(b.uvMin.x - a.uvMax.x, a.uvMin.x - b.uvMax.x) * size;
      const float apartY = std::max(b.uvMax.y - a.uvMin.y, a.uvMax.y - b.uvMin.y) * size;
      EXPECT_GE(std::max(apartX, apartY), gap) << "glyphs " << i << " and " << j;
    }
  EXPECT_EQ(font->distances().size(), font->atlas().size());
}

}  // namespace
