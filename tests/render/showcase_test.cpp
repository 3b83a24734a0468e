// The showcase scene as the window and `dashcut shot` show it: the hero, the
// enemies and the ground where the camera puts them, the HUD over them, and
// its button answering a press.
#include <gtest/gtest.h>

#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "render_fixture.h"
#include "setup/game_setup.h"
#include "setup/showcase.h"

namespace {

using namespace dc;

struct ShowcaseFixture : test::RenderFixture {
  ShowcaseFixture() : test::RenderFixture(270, 480) {
    setUpGame(engine);
    registerShowcase(engine.components());
    loaded = engine.loadSceneNow(
        std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "scenes/showcase.json", 1, &error);
    frames(10);
  }
  bool loaded = false;
  Vec3 positionOf(const char* path) {
    GameObject* o = scene().find(path);
    EXPECT_TRUE(o) << path;
    return o ? o->position() : Vec3(0);
  }
};

TEST(Showcase, ShowsTheHeroTheEnemiesTheGroundAndTheHud) {
  DC_REQUIRE_GL();
  ShowcaseFixture f;
  ASSERT_TRUE(f.loaded) << f.error;
  ASSERT_TRUE(f.renderer) << f.error;
  const Image image = f.draw();
  auto at = [&](Vec3 world) {
    const auto p = f.project(world);
    EXPECT_TRUE(p.x >= 0 && p.x < image.width && p.y >= 0 && p.y < image.height);
    return image.at(glm::clamp(p.x, 0, image.width - 1), glm::clamp(p.y, 0, image.height - 1));
  };
  // The ground is green where nothing stands on it.
  const Rgb ground = at(Vec3(-2.5f, 0, 3));
  EXPECT_TRUE(ground.g > ground.r && ground.g > ground.b) << ground;
  // The hero's body and each enemy's show their own colours, not the ground's.
  const Rgb hero = at(f.positionOf("Hero") + Vec3(0, 1.1f, 0));
  EXPECT_FALSE(hero.g > hero.r && hero.g > hero.b) << hero;
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) {
    const Rgb c = at(f.positionOf(enemy) + Vec3(0, 1.0f, 0));
    EXPECT_GT(int(c.b), int(c.g)) << enemy << " " << c;  // purple armour
  }
  // The panel's button, in its own green, where its rectangle is.
  const auto button = hudScreenRect(*f.scene().find("HUD/Panel/Button"));
  ASSERT_TRUE(button);
  const Vec2 c = button->centre() + Vec2(0, button->max.y - button->centre().y) * 0.8f;
  EXPECT_TRUE(test::near(image.at(int(c.x), int(c.y)), {51, 191, 89}, 3))
      << image.at(int(c.x), int(c.y));
}

TEST(Showcase, APressOnTheButtonCallsItsOperation) {
  ShowcaseFixture f;
  ASSERT_TRUE(f.loaded) << f.error;
  GameObject* button = f.scene().find("HUD/Panel/Button");
  ASSERT_TRUE(button);
  const auto centre = hudScreenRect(*button)->centre();
  f.engine.input().pushPointerDown(centre);
  f.frames(1);
  f.engine.input().pushPointerUp(centre);
  f.frames(1);
  const auto* label = f.scene().find("HUD/Panel/Button/Text")->getComponent<TextLabel>();
  EXPECT_EQ(label->text(), "PRESSED 1");
}

}  // namespace
