// A label's outline: drawn around the glyphs and under them, as wide as its
// field says, and not at all at width 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "render_fixture.h"
#include "setup/game_setup.h"

namespace {

using namespace dc;

// A white "H" with a pure red outline, so either is told apart from the clear colour.
std::string sceneWith(float outlineWidth) {
  return R"({"objects": [
  {"id": "hud", "name": "HUD", "components": [
    {"type": "Canvas", "fields": {"referenceResolution": [200, 200]}}]},
  {"id": "label", "name": "Label", "parent": "hud", "components": [
    {"type": "HudRect", "fields": {"size": [200, 120]}},
    {"type": "TextLabel", "fields": {"text": "H", "fontSize": 90, "color": [1, 1, 1, 1],
                                     "outlineColor": [1, 0, 0, 1], "outlineWidth": )" +
         std::to_string(outlineWidth) + R"(}}]}
]})";
}

struct Counted {
  int fill = 0, outline = 0;
};

Counted countPixels(float outlineWidth) {
  test::RenderFixture f(200, 200);
  EXPECT_TRUE(f.renderer) << f.error;
  if (!f.renderer) return {};
  setUpGame(f.engine);
  const auto file = f.dir.path() / "outline.json";
  std::ofstream(file) << sceneWith(outlineWidth);
  EXPECT_TRUE(f.engine.loadSceneNow(file, 1, &f.error)) << f.error;
  f.frames(1);
  const Image image = f.draw();
  Counted out;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.at(x, y);
      if (test::near(c, {255, 255, 255}, 8)) ++out.fill;
      if (test::near(c, {255, 0, 0}, 8)) ++out.outline;
    }
  return out;
}

TEST(TextOutline, SurroundsTheGlyphsUnderTheFillAsWideAsItsField) {
  DC_REQUIRE_GL();
  const Counted none = countPixels(0), thin = countPixels(3), wide = countPixels(8);
  EXPECT_EQ(none.outline, 0);
  ASSERT_GT(none.fill, 200);
  EXPECT_GT(thin.outline, 100);
  EXPECT_GT(wide.outline, thin.outline * 2) << "a wider outline covers more";
  // Drawn under the fill: the glyph keeps all of its own pixels (give or
  // take its antialiased edge, now blended with red instead of the clear colour).
  EXPECT_NEAR(thin.fill, none.fill, none.fill / 10);
  EXPECT_NEAR(wide.fill, none.fill, none.fill / 10);
  // Held to a fifth of the font size: 90 units allow 18, no more.
  EXPECT_EQ(countPixels(18).outline, countPixels(500).outline);
}

}  // namespace
