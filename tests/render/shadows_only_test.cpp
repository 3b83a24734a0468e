// Shadows-only renderers: drawn into the sun's shadow map and nowhere else,
// so a low-detail stand-in casts a detailed character's shadow while the
// detailed mesh, casting none, is what the picture shows and still takes
// the shadows that fall on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera/camera.h"
#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"
#include "render_fixture.h"

namespace {

using namespace dc;

constexpr Color kGround{0.3f, 0.8f, 0.3f, 1};
constexpr Color kRed{0.9f, 0.2f, 0.2f, 1};

void addGround(test::RenderFixture& f) {
  test::addBox(f.scene(), "Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30),
               test::material("Lumaveil/lit", kGround));
}

void addCamera(test::RenderFixture& f, Vec3 at, Vec3 target) {
  GameObject& camera = f.scene().createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<Camera>();
  camera.setPosition(at);
  camera.lookAt(target);
}

// Where the sun casts a point onto the ground (y = 0).
Vec3 onGround(const test::RenderFixture& f, Vec3 at) {
  const Vec3 away = -glm::normalize(f.renderer->settings().towardsSun);
  return at + away * (at.y / -away.y);
}

Rgb pixelAt(const test::RenderFixture& f, const Image& image, Vec3 world) {
  const auto p = f.project(world);
  return image.at(p.x, p.y);
}

TEST(ShadowsOnly, ACasterSeenNowhereStillDarkensTheGround) {
  DC_REQUIRE_GL();
  struct Case {
    bool shadowsOnly;
    bool seen;  // its red where it stands
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.shadowsOnly ? "shadows only" : "seen and casting");
    test::RenderFixture f;
    ASSERT_TRUE(f.renderer) << f.error;
    addGround(f);
    addCamera(f, {0, 10, -12}, {0, 0, 0});
    const Vec3 plate{0, 2, 0};
    test::addBox(f.scene(), "Plate", plate, Vec3(0.5f, 0.1f, 0.5f),
                 test::material("Lumaveil/lit", kRed))
        .getComponent<MeshRenderer>()
        ->shadowsOnly = c.shadowsOnly;
    const Image image = f.draw();
    const Rgb lit = pixelAt(f, image, {-3, 0, 3});
    EXPECT_LT(pixelAt(f, image, onGround(f, plate + Vec3(0, -0.1f, 0))).g, lit.g * 3 / 4);
    // The ray through the plate's top meets the ground well away from its
    // shadow: without the plate, lit ground shows there.
    const Rgb top = pixelAt(f, image, plate + Vec3(0, 0.1f, 0));
    if (c.seen)
      EXPECT_GT(top.r, top.g) << top;
    else
      EXPECT_TRUE(test::near(top, lit, 2)) << top << " against " << lit;
  }
}

TEST(ShadowsOnly, AMeshThatCastsNoShadowStillTakesItsStandInsShadow) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  addGround(f);
  addCamera(f, {0, 10, -12}, {0, 0, 0});
  // A stand-in high up, seen nowhere, shadows a block on the ground; a twin
  // block stands in the sun. Neither block casts a shadow of its own.
  const Vec3 standIn{0, 4, 0};
  test::addBox(f.scene(), "StandIn", standIn, Vec3(1.5f, 0.1f, 1.5f),
               test::material("Lumaveil/lit", kRed))
      .getComponent<MeshRenderer>()
      ->shadowsOnly = true;
  const Vec3 shaded = onGround(f, standIn) + Vec3(0, 0.25f, 0);
  const Vec3 sunny = shaded + Vec3(-4, 0, 0);
  for (auto [name, at] : {std::pair{"Shaded", shaded}, std::pair{"Sunny", sunny}})
    test::addBox(f.scene(), name, at, Vec3(0.25f), test::material("Lumaveil/lit", kRed))
        .getComponent<MeshRenderer>()
        ->castShadows = false;
  const Image image = f.draw();
  const Rgb inShadow = pixelAt(f, image, shaded + Vec3(0, 0.25f, 0));
  const Rgb inSun = pixelAt(f, image, sunny + Vec3(0, 0.25f, 0));
  EXPECT_LT(inShadow.r, inSun.r * 3 / 4) << inShadow << " against " << inSun;
}

// The hero's detailed body casts no shadow; its stand-in casts one where the
// body is, and without the body in the picture nothing of the stand-in shows.
TEST(ShadowsOnly, TheHerosShadowFallsWhereItsBodyIs) {
  DC_REQUIRE_GL();
  std::string error;
  auto hero = loadModel(std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "models/hero.gltf",
                        "models/hero.gltf", &error);
  ASSERT_TRUE(hero) << error;
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  addGround(f);
  // From the side the sun casts towards, so the shadow lies in view.
  addCamera(f, {3, 8, 3}, {0, 0.9f, 0});
  GameObject& o = f.scene().createObject("Hero");
  Model& model = o.addComponent<Model>();
  model.build(hero);
  model.findNode("Sword")->setActive(false);  // its own shadow would cross the body's
  auto* body = model.findNode("Body")->getComponent<SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(body->castShadows);

  const Vec3 chest = onGround(f, {0, 1.25f, 0}), head = onGround(f, {0, 1.62f, 0});
  const Vec3 hipLeft = onGround(f, {-0.12f, 0.95f, 0});
  const Image seen = f.draw();
  const Rgb lit = pixelAt(f, seen, {-0.8f, 0, 1.2f});
  for (Vec3 at : {chest, head, hipLeft})
    EXPECT_LT(pixelAt(f, seen, at).g, lit.g * 3 / 4) << at.x << ", " << at.z;

  body->setEnabled(false);
  const Image unseen = f.draw();
  for (Vec3 at : {chest, head, hipLeft})
    EXPECT_EQ(pixelAt(f, unseen, at), pixelAt(f, seen, at)) << at.x << ", " << at.z;
  // Where the body stood, the ground behind it shows, lit.
  EXPECT_TRUE(test::near(pixelAt(f, unseen, {0, 1.2f, 0}), lit, 2))
      << pixelAt(f, unseen, {0, 1.2f, 0}) << " against " << lit;
}

}  // namespace
