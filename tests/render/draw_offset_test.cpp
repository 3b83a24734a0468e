// A renderer's draw offset moves what is drawn, static and skinned alike,
// while its object stays: a cut enemy's body sinks this way under the ground
// while the game keeps its object, trigger and pose in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/render_data/model.h"
#include "render_fixture.h"

namespace {

using namespace dc;

constexpr Color kGround{0.3f, 0.8f, 0.3f, 1};

Rgb pixelAt(const test::RenderFixture& f, const Image& image, Vec3 world) {
  const auto p = f.project(world);
  return image.at(p.x, p.y);
}

// Where the sun casts a point onto the ground (y = 0).
Vec3 onGround(const test::RenderFixture& f, Vec3 at) {
  const Vec3 away = -glm::normalize(f.renderer->settings().towardsSun);
  return at + away * (at.y / -away.y);
}

TEST(DrawOffset, TheEnemysBodyIsDrawnWhereItsOffsetPutsItAndSinksUnderTheGround) {
  DC_REQUIRE_GL();
  std::string error;
  auto asset = loadModel(std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "models/enemy.gltf",
                         "models/enemy.gltf", &error);
  ASSERT_TRUE(asset) << error;
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  test::addBox(f.scene(), "Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30),
               test::material("Lumaveil/lit", kGround));
  GameObject& camera = f.scene().createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<Camera>();
  camera.setPosition({0, 3, -7});
  camera.lookAt({1.2f, 1, 0});
  GameObject& enemy = f.scene().createObject("Enemy");
  Model& model = enemy.addComponent<Model>();
  model.build(asset);
  std::vector<RendererComponent*> body;  // the skinned body, its stand-in, the static sword
  for (size_t i = 0; i < asset->nodes.size(); ++i)
    for (const auto& c : model.nodeObject(int(i))->components())
      if (auto* r = dynamic_cast<RendererComponent*>(c.get())) body.push_back(r);
  ASSERT_EQ(body.size(), 3u);
  auto offsetAll = [&](Vec3 by) {
    for (RendererComponent* r : body) r->drawOffset = by;
  };

  const Vec3 chest{0, 1.2f, 0}, beside{2.4f, 1.2f, 0};
  for (RendererComponent* r : body) r->setEnabled(false);
  const Image empty = f.draw();
  for (RendererComponent* r : body) r->setEnabled(true);
  const Image standing = f.draw();
  EXPECT_FALSE(test::near(pixelAt(f, standing, chest), pixelAt(f, empty, chest), 8));
  EXPECT_EQ(pixelAt(f, standing, beside), pixelAt(f, empty, beside));
  const Vec3 shadow = onGround(f, chest);
  EXPECT_LT(pixelAt(f, standing, shadow).g, pixelAt(f, empty, shadow).g * 3 / 4);

  // Drawn beside itself: the chest's pixel shows what is behind, the
  // offset's shows the body. The object has not moved.
  offsetAll({2.4f, 0, 0});
  const Image moved = f.draw();
  EXPECT_TRUE(test::near(pixelAt(f, moved, chest), pixelAt(f, empty, chest), 2))
      << pixelAt(f, moved, chest) << " against " << pixelAt(f, empty, chest);
  EXPECT_FALSE(test::near(pixelAt(f, moved, beside), pixelAt(f, empty, beside), 8));
  EXPECT_EQ(enemy.position(), Vec3(0));

  // Sunk deeper than it is tall, the ground hides all of it, shadow included.
  offsetAll({0, -2.5f, 0});
  const Image sunk = f.draw();
  for (const Vec3 at : {chest, Vec3(0, 0.3f, 0), Vec3(0, 1.8f, 0), shadow})
    EXPECT_TRUE(test::near(pixelAt(f, sunk, at), pixelAt(f, empty, at), 2))
        << pixelAt(f, sunk, at) << " against " << pixelAt(f, empty, at);
}

}  // namespace
