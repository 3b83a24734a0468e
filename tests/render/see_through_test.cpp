// Renderers that show through what hides them: the hidden part of a
// see-through renderer is drawn over what stands in front of it at the
// renderer's opacity, and nothing else changes; the tap marker's ring reads
// this way under an enemy standing on it.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "render_fixture.h"

namespace {

using namespace dc;

constexpr Color kGround{0.3f, 0.8f, 0.3f, 1};
constexpr Color kRing{0.95f, 0.1f, 0.1f, 1};
constexpr Color kStander{0.1f, 0.2f, 0.9f, 1};

Rgb pixelAt(const test::RenderFixture& f, const Image& image, Vec3 world) {
  const auto p = f.project(world);
  return image.at(p.x, p.y);
}

Rgb mix(Rgb over, Rgb under, float alpha) {
  auto m = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a * alpha + b * (1 - alpha))); };
  return {m(over.r, under.r), m(over.g, under.g), m(over.b, under.b)};
}

TEST(SeeThrough, ARingOnTheGroundShowsThroughWhatStandsOnItAtItsOpacity) {
  DC_REQUIRE_GL();
  // A flat ring on the ground, a block standing on its middle, seen from
  // above and behind as the game's camera sees the tap marker.
  const Vec3 hiddenRim{0, 0.02f, 0.8f};  // behind the block from the camera
  const Vec3 seenRim{0, 0.02f, -0.8f};   // in front of it
  const Vec3 blockTop{0, 2.9f, 0};
  Rgb hidden[2], seen[2], top[2];
  const float opacities[2] = {0, 0.6f};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(opacities[i]);
    test::RenderFixture f;
    ASSERT_TRUE(f.renderer) << f.error;
    test::addBox(f.scene(), "Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30),
                 test::material("Lumaveil/lit", kGround));
    test::addBox(f.scene(), "Ring", Vec3(0, 0.02f, 0), Vec3(1, 0.01f, 1),
                 test::material("Lumaveil/unlit", kRing))
        .getComponent<MeshRenderer>()
        ->seeThrough = opacities[i];
    test::addBox(f.scene(), "Enemy", Vec3(0, 1.5f, 0), Vec3(0.3f, 1.5f, 0.3f),
                 test::material("Lumaveil/unlit", kStander));
    GameObject& camera = f.scene().createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    camera.setPosition({0, 6, -8});
    camera.lookAt({0, 0.5f, 0});
    const Image image = f.draw();
    hidden[i] = pixelAt(f, image, hiddenRim);
    seen[i] = pixelAt(f, image, seenRim);
    top[i] = pixelAt(f, image, blockTop);
  }
  // Without it, the block covers the rim; with it, the rim is blended over
  // the block. Where the ring shows anyway, and where no ring lies behind
  // the block, the picture is the same.
  EXPECT_TRUE(test::near(hidden[0], top[0], 2)) << hidden[0] << " against " << top[0];
  EXPECT_GT(seen[0].r, 200) << seen[0];
  EXPECT_TRUE(test::near(hidden[1], mix(seen[0], hidden[0], 0.6f), 4))
      << hidden[1] << " against " << mix(seen[0], hidden[0], 0.6f);
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(top[1], top[0]);
}

}  // namespace
