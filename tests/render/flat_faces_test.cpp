// Meshes made of flat faces (one normal and one texture coordinate per
// triangle, as the game's palette art) are shaded once per face; they must
// look as they do shaded per pixel, shadows included.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using namespace dc;
using test::near;

// A box whose faces each sample one texel: flat faces throughout. With a
// texture coordinate per corner instead, the same box is shaded per pixel.
std::shared_ptr<Mesh> box(Vec3 half, bool flat) {
  auto m = test::boxMesh(half);
  if (flat) m->uvs.assign(m->positions.size(), Vec2(0.5f));
  return m;
}

struct Picture {
  Image image;
  Rgb shadow, lit, plate;
};

Picture draw(bool flat) {
  test::RenderFixture f;
  EXPECT_TRUE(f.renderer) << f.error;
  auto addLit = [&](const char* name, Vec3 at, Vec3 half, Color colour) {
    GameObject& o = f.scene().createObject(name);
    o.setPosition(at);
    o.addComponent<MeshFilter>().setMesh(box(half, flat));
    o.addComponent<MeshRenderer>().setMaterial(test::material("Lumaveil/lit", colour));
  };
  addLit("Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30), {0.3f, 0.8f, 0.3f, 1});
  // A plate in the air: its shadow falls on the ground away from the sun.
  const Vec3 plate{0, 2, 0};
  addLit("Plate", plate, Vec3(0.6f, 0.1f, 0.6f), {0.9f, 0.2f, 0.2f, 1});
  Picture p;
  p.image = f.draw();
  const Vec3 away = -glm::normalize(f.renderer->settings().towardsSun);
  auto at = [&](Vec3 world) {
    const auto q = f.project(world);
    return p.image.at(glm::clamp(q.x, 0, p.image.width - 1),
                      glm::clamp(q.y, 0, p.image.height - 1));
  };
  p.shadow = at(plate + away * ((plate.y - 0.1f) / -away.y));
  p.lit = at(Vec3(-4, 0, 4));
  p.plate = at(plate + Vec3(0, 0.1f, 0));
  return p;
}

TEST(FlatFaces, LookAsTheyDoShadedPerPixelShadowsIncluded) {
  DC_REQUIRE_GL();
  const Picture flat = draw(true), smooth = draw(false);
  // The plate's shadow darkens the ground under the sun's path.
  EXPECT_LT(int(flat.shadow.g), int(flat.lit.g) * 3 / 4) << flat.shadow << " " << flat.lit;
  EXPECT_TRUE(near(flat.shadow, smooth.shadow, 2)) << flat.shadow << " " << smooth.shadow;
  EXPECT_TRUE(near(flat.lit, smooth.lit, 2)) << flat.lit << " " << smooth.lit;
  EXPECT_TRUE(near(flat.plate, smooth.plate, 2)) << flat.plate << " " << smooth.plate;
  // And everywhere else alike.
  ASSERT_EQ(flat.image.rgb.size(), smooth.image.rgb.size());
  int different = 0;
  for (int y = 0; y < flat.image.height; ++y)
    for (int x = 0; x < flat.image.width; ++x)
      if (!near(flat.image.at(x, y), smooth.image.at(x, y), 2)) ++different;
  EXPECT_EQ(different, 0);
}

}  // namespace
