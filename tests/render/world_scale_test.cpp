// The world drawn smaller and stretched over the picture, the HUD at full
// resolution: the world's size keeps the picture's shape within the cap, a
// world point still lands where the engine's camera (and so a tap) puts it,
// the HUD's pixels are those of a picture drawn whole, and a picture within
// the cap is drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>

#include "platform/hud/hud.h"
#include "render/world_scale.h"
#include "render_fixture.h"
#include "setup/game_setup.h"

namespace dc::test {
namespace {

struct SizeCase {
  const char* what;
  gl::PixelSize picture;
  int cap;
  gl::PixelSize world;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.what;
}

constexpr SizeCase kSizes[] = {
    {"noCap", {1170, 2532}, 0, {1170, 2532}},
    {"exactlyTheCap", {390, 844}, 390 * 844, {390, 844}},
    // A phone at ratio 3 capped at its ratio-1 pixels: a third on each side,
    // exactly, though the factor's square root is a rounding below a third.
    {"ratio3ToRatio1", {1170, 2532}, 390 * 844, {390, 844}},
    {"landscapeHalves", {1280, 720}, 640 * 360, {640, 360}},
    {"capNotOfTheShape", {1170, 2532}, 500'000, {480, 1040}},
    {"oneRow", {4000, 1}, 100, {100, 1}},
};

class WorldSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WorldSize, KeepsTheShapeWithinTheCap) {
  const SizeCase& c = GetParam();
  const gl::PixelSize world = gl::worldSize(c.picture, c.cap);
  EXPECT_EQ(world.width, c.world.width);
  EXPECT_EQ(world.height, c.world.height);
  if (c.cap > 0) {
    EXPECT_LE(int64_t(world.width) * world.height, c.cap);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.what); });

// A camera looking down at a red box, and a HUD label on a dark opaque
// panel in the top corner.
constexpr const char* kScene = R"({"objects": [
  {"id": "camera", "name": "Camera", "tag": "MainCamera", "position": [0, 8, -6],
   "rotation": [53, 0, 0], "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]},
  {"id": "hud", "name": "HUD", "components": [
    {"type": "Canvas", "fields": {"referenceResolution": [360, 640]}}]},
  {"id": "panel", "name": "Panel", "parent": "hud", "components": [
    {"type": "HudRect", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                   "size": [200, 80], "offset": [10, -10]}},
    {"type": "Image", "fields": {"color": [0.1, 0.1, 0.2, 1]}}]},
  {"id": "label", "name": "Label", "parent": "panel", "components": [
    {"type": "HudRect", "fields": {"size": [200, 80]}},
    {"type": "TextLabel", "fields": {"text": "MOVES 3/5", "fontSize": 36,
                                     "color": [1, 1, 1, 1], "outlineWidth": 3}}]}
]})";

struct DrawCase {
  const char* what;
  int width, height;
  int cap;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
  *out << c.what;
}

constexpr DrawCase kDraws[] = {
    {"withinTheCap", 180, 320, 180 * 320},
    {"aThirdEachSide", 540, 960, 180 * 320},
    {"notAWholeFactor", 540, 960, 100'000},
    {"landscape", 960, 540, 180 * 320},
};

class WorldScaleDraw : public ::testing::TestWithParam<DrawCase> {};

// The columns of the row through `at` where the picture is near `colour`.
std::pair<int, int> runAround(const Image& image, glm::ivec2 at, Rgb colour) {
  int left = at.x, right = at.x;
  while (left > 0 && near(image.at(left - 1, at.y), colour, 60)) --left;
  while (right + 1 < image.width && near(image.at(right + 1, at.y), colour, 60)) ++right;
  return {left, right};
}

TEST_P(WorldScaleDraw, TheWorldStaysWhereTheCameraPutsItAndTheHudStaysSharp) {
  DC_REQUIRE_GL();
  const DrawCase& c = GetParam();
  RenderFixture f(c.width, c.height);
  ASSERT_TRUE(f.renderer) << f.error;
  setUpGame(f.engine);
  const auto file = f.dir.path() / "scaled.json";
  std::ofstream(file) << kScene;
  ASSERT_TRUE(f.engine.loadSceneNow(file, 1, &f.error)) << f.error;
  // The box joins the running scene, which registers it at once.
  f.frames(1);
  const Rgb red{230, 20, 20};
  addBox(f.scene(), "Box", Vec3(0), Vec3(1.2f),
         material("Lumaveil/unlit", Color(red.r / 255.0f, red.g / 255.0f, red.b / 255.0f, 1)));
  f.frames(1);

  const Image whole = f.draw();
  f.renderer->settings().worldPixelCap = c.cap;
  const Image scaled = f.draw();
  ASSERT_EQ(scaled.width, c.width);
  ASSERT_EQ(scaled.height, c.height);
  if (c.width * c.height <= c.cap) {
    EXPECT_EQ(scaled.rgb, whole.rgb) << "a picture within the cap is drawn whole";
    return;
  }

  // Where the engine's camera puts the box (a tap there casts through it),
  // the stretched world shows it, and its edges stay within a world pixel
  // of where the whole picture has them.
  const auto centre = worldToScreenPoint(f.engine, Vec3(0));
  ASSERT_TRUE(centre);
  const glm::ivec2 at(int(centre->x), int(centre->y));
  EXPECT_TRUE(near(scaled.at(at.x, at.y), red, 8)) << scaled.at(at.x, at.y);
  const gl::PixelSize world = gl::worldSize({c.width, c.height}, c.cap);
  const int slack = int(std::ceil(float(c.width) / float(world.width))) + 1;
  const auto [wholeLeft, wholeRight] = runAround(whole, at, red);
  const auto [left, right] = runAround(scaled, at, red);
  EXPECT_GT(wholeRight - wholeLeft, 4 * slack) << "the box is too small to tell a shift";
  EXPECT_NEAR(left, wholeLeft, slack);
  EXPECT_NEAR(right, wholeRight, slack);

  // The HUD over its opaque panel: every pixel as in the whole picture.
  const auto panel = hudScreenRect(*f.scene().find("HUD/Panel"));
  ASSERT_TRUE(panel);
  int differing = 0, lit = 0;
  for (int y = int(panel->min.y) + 1; y < int(panel->max.y) - 1; ++y)
    for (int x = int(panel->min.x) + 1; x < int(panel->max.x) - 1; ++x) {
      differing += scaled.at(x, y) != whole.at(x, y);
      lit += scaled.at(x, y).r > 200;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lit, 50) << "the label is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldScaleDraw, ::testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace dc::test
