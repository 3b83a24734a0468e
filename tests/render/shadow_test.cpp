// The sun's shadow map is kept from frame to frame and drawn again only
// where something changed: a caster that moves takes its shadow along, one
// that stays keeps its own without being drawn again, and a frame where
// nothing moved draws no shadow at all; a camera gliding a little keeps the
// map too.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "render_fixture.h"

namespace {

using namespace dc;

TEST(Shadows, FollowACasterThatMovesAndStayWithOneThatDoesNot) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  test::addBox(f.scene(), "Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30),
               test::material("Lumaveil/lit", {0.3f, 0.8f, 0.3f, 1}));
  auto plate = [&](const char* name, Vec3 at) -> GameObject& {
    return test::addBox(f.scene(), name, at, Vec3(0.5f, 0.1f, 0.5f),
                        test::material("Lumaveil/lit", {0.9f, 0.2f, 0.2f, 1}));
  };
  GameObject& still = plate("Still", Vec3(-2, 2, 0));
  GameObject& moving = plate("Moving", Vec3(2, 2, 0));
  const Vec3 away = -glm::normalize(f.renderer->settings().towardsSun);
  // Where a plate's shadow falls on the ground.
  auto shadowOf = [&](Vec3 at) { return at + away * ((at.y - 0.1f) / -away.y); };
  auto green = [&](const Image& image, Vec3 world) {
    const auto p = f.project(world);
    return int(image.at(p.x, p.y).g);
  };
  const Vec3 from = moving.position(), to = from + Vec3(0.8f, 0, 0);
  const Image before = f.draw();
  const int draws = f.renderer->stats().drawCalls;  // the shadows' and the picture's
  const int lit = green(before, Vec3(0, 0, -6));
  EXPECT_LT(green(before, shadowOf(from)), lit * 3 / 4);
  EXPECT_LT(green(before, shadowOf(still.position())), lit * 3 / 4);

  moving.setPosition(to);
  const Image after = f.draw();
  EXPECT_LT(green(after, shadowOf(to)), lit * 3 / 4);
  EXPECT_EQ(green(after, shadowOf(from)), green(after, Vec3(0, 0, -6)));
  EXPECT_EQ(green(after, shadowOf(still.position())), green(before, shadowOf(still.position())));
  EXPECT_EQ(f.renderer->stats().drawCalls, draws - 1);  // the still plate's shadow is kept

  const Image again = f.draw();
  EXPECT_EQ(f.renderer->stats().drawCalls, 3);  // the picture's only
  EXPECT_EQ(green(again, shadowOf(to)), green(after, shadowOf(to)));
}

TEST(Shadows, StayWhereTheyWereWhileTheCameraGlides) {
  DC_REQUIRE_GL();
  test::RenderFixture f;
  ASSERT_TRUE(f.renderer) << f.error;
  test::addBox(f.scene(), "Ground", Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 30),
               test::material("Lumaveil/lit", {0.3f, 0.8f, 0.3f, 1}));
  const Vec3 plate{0, 2, 0};
  test::addBox(f.scene(), "Plate", plate, Vec3(0.5f, 0.1f, 0.5f),
               test::material("Lumaveil/lit", {0.9f, 0.2f, 0.2f, 1}));
  GameObject& camera = f.scene().createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<Camera>();
  camera.setPosition({0, 10, -12});
  camera.lookAt({0, 0, 0});
  const Vec3 away = -glm::normalize(f.renderer->settings().towardsSun);
  const Vec3 shadow = plate + away * ((plate.y - 0.1f) / -away.y);
  auto green = [&](const Image& image, Vec3 world) {
    const auto p = f.project(world);
    return int(image.at(p.x, p.y).g);
  };
  f.draw();
  const Image still = f.draw();
  const int pictureOnly = f.renderer->stats().drawCalls;
  const int dark = green(still, shadow), lit = green(still, Vec3(0, 0, -6));
  ASSERT_LT(dark, lit * 3 / 4);

  // Ten frames a hundredth of a unit apart: the square steps at most once
  // along each of the sun's axes, so the map is drawn again at most three
  // times, where following the camera exactly would draw it every frame.
  int redrawn = 0;
  for (int i = 0; i < 10; ++i) {
    camera.setPosition(camera.position() + Vec3(0.01f, 0, 0.005f));
    const Image glide = f.draw();
    if (f.renderer->stats().drawCalls > pictureOnly) ++redrawn;
    EXPECT_EQ(green(glide, shadow), dark) << "frame " << i;
  }
  EXPECT_LE(redrawn, 3);

  // Gone far, the square has stepped with the camera: the shadow is where
  // the plate casts it.
  camera.setPosition(camera.position() + Vec3(2.5f, 0, 2));
  const Image far = f.draw();
  const auto at = f.project(shadow);
  ASSERT_TRUE(at.x >= 0 && at.x < far.width && at.y >= 0 && at.y < far.height);
  EXPECT_GT(f.renderer->stats().drawCalls, pictureOnly);
  EXPECT_LT(green(far, shadow), lit * 3 / 4);
}

}  // namespace
