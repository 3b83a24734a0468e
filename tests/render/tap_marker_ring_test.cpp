// The tap marker's ring on the first level, drawn: tapping where an enemy
// stands puts the ring under its feet, and the part of the ring the enemy
// hides still shows through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render_data/mesh.h"
#include "play/game_fixture.h"
#include "render_fixture.h"

namespace dc::test {
namespace {

TEST(TapMarker, TheRingShowsThroughAnEnemyStandingOnIt) {
  DC_REQUIRE_GL();
  GameFixture game;
  game.open(1);
  const Vec3 enemy = game.find("Enemy 2").position();
  game.tapWorld(enemy);
  game.frames(3);  // the hero is on its way; the enemy still stands on the marker
  ASSERT_EQ(game.hero().enemyKilled, 0);
  ASSERT_TRUE(game.hero().tempIndicator);
  std::vector<MeshRenderer*> rings;
  game.hero().tempIndicator->getComponentsInChildren(rings);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_GT(rings[0]->seeThrough, 0);

  glRun().context->makeCurrent();
  std::string error;
  auto renderer = Renderer::create(DASHCUT_SOURCE_ASSETS, nullptr, &error);
  ASSERT_TRUE(renderer) << error;
  gl::RenderTarget target;
  target.resize(390, 844);
  renderer->render(game.scene(), target);
  const Image through = target.read();
  rings[0]->seeThrough = 0;
  renderer->render(game.scene(), target);
  const Image hidden = target.read();

  // The pixels that differ are the ring's part behind the enemy: there are
  // some, and all of them are about the enemy's feet.
  const Vec4 clip = renderer->lastView().viewProjection() * Vec4(enemy, 1);
  const Vec2 feet{(clip.x / clip.w * 0.5f + 0.5f) * 390, (0.5f - clip.y / clip.w * 0.5f) * 844};
  int changed = 0;
  float farthest = 0;
  for (int y = 0; y < 844; ++y)
    for (int x = 0; x < 390; ++x)
      if (!(through.at(x, y) == hidden.at(x, y))) {
        ++changed;
        farthest = std::max(farthest, glm::length(Vec2(float(x), float(y)) - feet));
      }
  EXPECT_GT(changed, 30);
  EXPECT_LT(farthest, 80) << "pixels changed away from the enemy's feet";
}

}  // namespace
}  // namespace dc::test
