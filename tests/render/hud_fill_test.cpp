// HUD images drawn with their fill amount: only the filled part shows.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/hud/hud.h"
#include "render_fixture.h"
#include "setup/game_setup.h"

namespace {

using namespace dc;

// The centres sit 90 units apart vertically, more than the 60 their half heights (20 and 40) add
// up to, so neither image covers the other's samples.
constexpr const char* kScene = R"({"objects": [
  {"id": "hud", "name": "HUD", "components": [
    {"type": "Canvas", "fields": {"referenceResolution": [200, 200]}}]},
  {"id": "bar", "name": "Bar", "parent": "hud", "components": [
    {"type": "HudRect", "fields": {"size": [160, 40], "offset": [0, 50]}},
    {"type": "Image", "fields": {"color": [1, 0.5, 0, 1], "fillMethod": "horizontal",
                                 "fillOrigin": "left", "fillAmount": 0.25}}]},
  {"id": "pie", "name": "Pie", "parent": "hud", "components": [
    {"type": "HudRect", "fields": {"size": [80, 80], "offset": [0, -40]}},
    {"type": "Image", "fields": {"color": [0, 0, 1, 1], "fillMethod": "radial",
                                 "fillOrigin": "top", "fillAmount": 0.25}}]}
]})";

TEST(HudFill, OnlyTheFilledPartOfAnImageIsDrawn) {
  DC_REQUIRE_GL();
  test::RenderFixture f(200, 200);
  ASSERT_TRUE(f.renderer) << f.error;
  setUpGame(f.engine);
  const auto file = f.dir.path() / "fill.json";
  // The temporary stream closes at the end of this statement, so the whole scene is on disk before
  // the engine loads it.
  std::ofstream(file) << kScene;
  ASSERT_TRUE(f.engine.loadSceneNow(file, 1, &f.error)) << f.error;
  f.frames(1);
  const Image image = f.draw();
  // A colour of 0.5 falls between 127 and 128, which the tolerance of 2 below absorbs.
  const Rgb orange{255, 128, 0}, blue{0, 0, 255};

  // A horizontal fill from the left: its first quarter only.
  const auto bar = hudScreenRect(*f.scene().find("HUD/Bar"));
  ASSERT_TRUE(bar);
  const int y = int(bar->centre().y);
  const float w = bar->max.x - bar->min.x;
  // The fill ends at 0.25 of the width: 0.12 lies well inside it and 0.4 well past, so edge pixels
  // don't matter.
  EXPECT_TRUE(test::near(image.at(int(bar->min.x + w * 0.12f), y), orange, 2));
  EXPECT_FALSE(test::near(image.at(int(bar->min.x + w * 0.4f), y), orange, 40));

  // A radial fill from the top, clockwise: the top-right quarter only.
  const auto pie = hudScreenRect(*f.scene().find("HUD/Pie"));
  ASSERT_TRUE(pie);
  // A quarter of the size from the centre is halfway to each side, 20 of the pie's 80 units, the
  // middle of a quadrant. Rows count downwards, so subtracting r.y goes up.
  const Vec2 c = pie->centre(), r = (pie->max - pie->min) * 0.25f;
  EXPECT_TRUE(test::near(image.at(int(c.x + r.x), int(c.y - r.y)), blue, 2));  // top right
  // Top left, bottom right, bottom left: a fill running anticlockwise would colour the first.
  for (Vec2 off : {Vec2(-r.x, -r.y), Vec2(r.x, r.y), Vec2(-r.x, r.y)})
    EXPECT_FALSE(test::near(image.at(int(c.x + off.x), int(c.y + off.y)), blue, 40)) << off.x;
}

}  // namespace
