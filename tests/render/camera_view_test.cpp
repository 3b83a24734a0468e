#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "render/camera_view.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

// What is drawn and what a tap hits must agree on every screen shape: a
// point the camera puts at a pixel is drawn at that pixel.
TEST(CameraView, DrawsWhereTheCameraProjectsOnEveryAspect) {
  test::EngineFixture f;
  GameObject& o = f.scene().createObject("cam");
  o.setTag("MainCamera");
  o.setPosition({0, 13, -10.5f});
  o.lookAt({0, 0, 0});
  Camera& cam = o.addComponent<Camera>();
  cam.setFieldOfView(50);
  for (Vec2 size :
       {Vec2{1080, 1920}, Vec2{390, 844}, Vec2{1080, 2520}, Vec2{1536, 2048}, Vec2{1280, 720}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    f.engine.setScreenSize(size);
    const CameraView view = mainCameraView(f.scene(), size.x / size.y);
    for (Vec3 world : {Vec3{4, 0, 1}, Vec3{-5, 0, -4}, Vec3{0, 1, 9}}) {
      const auto expected = cam.worldToScreenPoint(world);
      ASSERT_TRUE(expected);
      const glm::vec4 clip = view.viewProjection() * glm::vec4(world, 1);
      const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
      EXPECT_NEAR((ndc.x + 1) * 0.5f * size.x, expected->x, 0.05f);
      EXPECT_NEAR((1 - ndc.y) * 0.5f * size.y, expected->y, 0.05f);
    }
  }
}

}  // namespace
}  // namespace dc
