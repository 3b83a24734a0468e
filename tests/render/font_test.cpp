// Text layout with the installed default font (no GL needed).
#include <gtest/gtest.h>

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

}  // namespace
