// Small scenes drawn offscreen, checked by region: a mesh's colour where its
// projected position says, a HUD label's pixels inside its rectangle, a
// trail copy blended over the ground at the alpha it was given.
#include <gtest/gtest.h>

#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/render_data/skinned_mesh.h"
#include "platform/render_data/sprite.h"
#include "render_fixture.h"

namespace {

using namespace dc;
using test::near;

// A flat, unlit ground, so blended colours over it can be computed exactly.
void addGround(Scene& scene, Color color) {
  test::addBox(scene, "Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30),
               test::material("Lumaveil/unlit", color));
}

TEST(SceneRender, AMeshShowsItsColourWhereItsPositionProjects) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  addGround(f.scene(), {0.2f, 0.6f, 0.2f, 1});
  const Vec3 at{2, 1, 3};
  test::addBox(f.scene(), "Red", at, Vec3(1), test::material("Lumaveil/lit", {1, 0, 0, 1}));
  const Image image = f.draw();
  const auto p = f.project(at);
  ASSERT_TRUE(p.x >= 0 && p.x < image.width && p.y >= 0 && p.y < image.height);
  const Rgb c = image.at(p.x, p.y);
  EXPECT_GT(c.r, 100) << c;
  EXPECT_LT(c.g, c.r / 3) << c;
  EXPECT_LT(c.b, c.r / 3) << c;
  // Far from it, the ground's own colour.
  const auto g = f.project(Vec3(-6, 0, -2));
  EXPECT_TRUE(near(image.at(g.x, g.y), {51, 153, 51}, 2)) << image.at(g.x, g.y);
}

TEST(SceneRender, ATrailCopyBlendsOverTheGroundAtItsAlpha) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  const Color ground{0.2f, 0.4f, 0.8f, 1};
  addGround(f.scene(), ground);
  auto trail = test::material("Lumaveil/trail", {});
  trail->setColor("color_fresnel_emission", {0, 0, 0, 1});  // no rim: a plain blend
  const float alpha = 0.4f;
  trail->setFloat("alpha", alpha);
  const Vec3 at{0, 1, 2};
  auto& copy = test::addBox(f.scene(), "trail0", at, Vec3(1), trail);
  copy.getComponent<MeshRenderer>()->castShadows = false;
  const Image image = f.draw();
  const auto p = f.project(at);
  // White texture at 0.4 over the ground: mix(ground, white, 0.4), once (a
  // copy shows its outside only, not its back faces as well).
  const Rgb expected{uint8_t(255 * (ground.r + (1 - ground.r) * alpha) + 0.5f),
                     uint8_t(255 * (ground.g + (1 - ground.g) * alpha) + 0.5f),
                     uint8_t(255 * (ground.b + (1 - ground.b) * alpha) + 0.5f)};
  EXPECT_TRUE(near(image.at(p.x, p.y), expected, 3))
      << image.at(p.x, p.y) << " expected " << expected;

  // Alpha 0 is invisible: the ground shows as it is.
  trail->setFloat("alpha", 0);
  const Image hidden = f.draw();
  EXPECT_TRUE(near(hidden.at(p.x, p.y), {51, 102, 204}, 2)) << hidden.at(p.x, p.y);
}

TEST(SceneRender, TransparentMeshesAndSpritesBlendFarToNear) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  const Color ground{0.2f, 0.4f, 0.8f, 1};
  addGround(f.scene(), ground);
  auto trail = test::material("Lumaveil/trail", {});
  trail->setColor("color_fresnel_emission", {0, 0, 0, 1});
  trail->setFloat("alpha", 0.5f);
  const Vec3 at{0, 1, 2};
  test::addBox(f.scene(), "trail0", at, Vec3(1), trail).getComponent<MeshRenderer>()->castShadows =
      false;
  // A red half-transparent sprite between the copy and the camera, listed
  // after it in the scene: drawn last because it is nearer, not because of
  // the order.
  f.draw();
  const Vec3 eye = f.renderer->lastView().position;
  GameObject& sprite = f.scene().createObject("Sprite");
  sprite.setPositionAndRotation(at + (eye - at) * 0.3f, lookRotation(at - eye, kUp, kIdentity));
  auto& s = sprite.addComponent<SpriteRenderer>();
  s.size = Vec2(2, 2);
  s.color = {1, 0, 0, 0.5f};
  const Image image = f.draw();
  const auto p = f.project(at);
  auto mix = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
  const Vec3 overCopy = mix(Vec3(ground.r, ground.g, ground.b), Vec3(1), 0.5f);
  const Vec3 expected = mix(overCopy, Vec3(1, 0, 0), 0.5f) * 255.0f + 0.5f;
  const Rgb want{uint8_t(expected.x), uint8_t(expected.y), uint8_t(expected.z)};
  EXPECT_TRUE(near(image.at(p.x, p.y), want, 3)) << image.at(p.x, p.y) << " expected " << want;
}

TEST(SceneRender, TheHudLabelDrawsInsideItsRectangle) {
  DC_REQUIRE_GL();
  test::RenderFixture f(270, 480);
  ASSERT_TRUE(f.renderer) << f.error;
  GameObject& canvas = f.scene().createObject("HUD");
  canvas.addComponent<Canvas>();
  GameObject& label = f.scene().createObject("Moves", &canvas);
  auto& rect = label.addComponent<HudRect>();
  rect.anchorMin = rect.anchorMax = Vec2(0.5f, 1);
  rect.pivot = Vec2(0.5f, 1);
  rect.size = Vec2(600, 160);
  rect.setOffset(Vec2(0, -100));
  auto& text = label.addComponent<TextLabel>();
  text.fontSize = 140;
  text.color = {1, 1, 1, 1};
  text.setText("8 / 8");
  const Image image = f.draw();
  const auto box = hudScreenRect(label);
  ASSERT_TRUE(box);
  const Vec2 k{float(image.width) / 270, float(image.height) / 480};
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.at(x, y);
      if (!(c.r > 200 && c.g > 200 && c.b > 200)) continue;
      const Vec2 p{(float(x) + 0.5f) / k.x, (float(y) + 0.5f) / k.y};
      (ScreenRect{box->min - 2.0f, box->max + 2.0f}.contains(p) ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

TEST(SceneRender, ASkinnedMeshFollowsItsJointOnTheGpu) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  addGround(f.scene(), {0.2f, 0.6f, 0.2f, 1});
  // A box around the origin in its bind pose, wholly carried by one joint.
  auto mesh = test::boxMesh(Vec3(1));
  mesh->joints.assign(mesh->positions.size(), glm::u16vec4(0));
  mesh->weights.assign(mesh->positions.size(), Vec4(1, 0, 0, 0));
  GameObject& body = f.scene().createObject("Body");
  GameObject& joint = f.scene().createObject("Joint");
  const Vec3 at{-2, 1, 2};
  joint.setPosition(at);
  auto& skin = body.addComponent<SkinnedMeshRenderer>();
  skin.setSharedMesh(mesh);
  skin.setSkeleton(Skeleton{{Ref<GameObject>(joint)}, {Mat4(1)}});
  skin.setMaterial(test::material("Lumaveil/unlit", {1, 0, 0, 1}));
  const Image image = f.draw();
  const auto p = f.project(at);
  EXPECT_TRUE(near(image.at(p.x, p.y), {255, 0, 0}, 2)) << image.at(p.x, p.y);
  // Where the bind pose was, only the ground.
  const auto o = f.project(Vec3(0, 0.5f, 0));
  EXPECT_TRUE(near(image.at(o.x, o.y), {51, 153, 51}, 2)) << image.at(o.x, o.y);
}

// However the skin names its joints (the one that carries a vertex in any
// slot, or two at the same place sharing it), the box follows them.
TEST(SceneRender, ASkinFollowsItsJointsWhicheverSlotsCarryIt) {
  DC_REQUIRE_GL();
  struct Case {
    const char* name;
    glm::u16vec4 joints;
    Vec4 weights;
  };
  const Case cases[] = {{"first slot", {0, 1, 0, 0}, {1, 0, 0, 0}},
                        {"third slot", {0, 0, 1, 0}, {0, 0, 2, 0}},
                        {"two joints", {0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RenderFixture f;
    ASSERT_TRUE(f.renderer) << f.error;
    addGround(f.scene(), {0.2f, 0.6f, 0.2f, 1});
    auto mesh = test::boxMesh(Vec3(1));
    mesh->joints.assign(mesh->positions.size(), c.joints);
    mesh->weights.assign(mesh->positions.size(), c.weights);
    const Vec3 at{-2, 1, 2};
    GameObject& body = f.scene().createObject("Body");
    GameObject& near0 = f.scene().createObject("Joint 0");
    GameObject& near1 = f.scene().createObject("Joint 1");
    // Joint 1 is where the box should go; joint 0 stays away unless it
    // carries weight, so a skin read from the wrong slot shows.
    near0.setPosition(c.weights.x > 0 ? at : Vec3(5, 0, -5));
    near1.setPosition(at);
    auto& skin = body.addComponent<SkinnedMeshRenderer>();
    skin.setSharedMesh(mesh);
    skin.setSkeleton(
        Skeleton{{Ref<GameObject>(near0), Ref<GameObject>(near1)}, {Mat4(1), Mat4(1)}});
    skin.setMaterial(test::material("Lumaveil/unlit", {1, 0, 0, 1}));
    const Image image = f.draw();
    const auto p = f.project(at);
    EXPECT_TRUE(near(image.at(p.x, p.y), {255, 0, 0}, 2)) << image.at(p.x, p.y);
    const auto o = f.project(Vec3(0, 0.5f, 0));
    EXPECT_TRUE(near(image.at(o.x, o.y), {51, 153, 51}, 2)) << image.at(o.x, o.y);
  }
}

// An open surface shows its back faces wherever nothing is in front of them:
// seen from above, a box without a lid shows its inside.
TEST(SceneRender, AnOpenSurfaceShowsItsInside) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  addGround(f.scene(), {0.2f, 0.6f, 0.2f, 1});
  auto mesh = test::boxMesh(Vec3(1.5f));
  // The box's faces go +x, -x, +y, -y, +z, -z, six indices each: drop +y.
  mesh->indices.erase(mesh->indices.begin() + 12, mesh->indices.begin() + 18);
  GameObject& o = f.scene().createObject("Open box");
  o.setPosition({0, 1.5f, 0});
  o.addComponent<MeshFilter>().setMesh(mesh);
  o.addComponent<MeshRenderer>().setMaterial(test::material("Lumaveil/unlit", {1, 0, 0, 1}));
  const Image image = f.draw();
  // The inside of the floor, seen through the open top.
  const auto p = f.project(Vec3(0, 0.01f, 0));
  EXPECT_TRUE(near(image.at(p.x, p.y), {255, 0, 0}, 2)) << image.at(p.x, p.y);
}

}  // namespace
