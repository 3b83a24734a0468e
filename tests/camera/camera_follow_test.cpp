// The follow camera of the first level: the advance, the shake and the fever
// zoom, each started on request and run by the tween library.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/time/time.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

// Opens level 1 through the game fixture, calls the methods of the scene's own CameraFollow
// directly, then steps the game and reads back the camera's position or field of view. SetUp needs
// both the follow instance and a Camera on the same object; its ASSERTs end a test there, before
// the body can use a null pointer.
struct CameraFollowTest : ::testing::Test {
  GameFixture game;
  CameraFollow* follow = nullptr;
  Camera* camera = nullptr;
  void SetUp() override {
    game.open(1);
    follow = CameraFollow::instance.get();
    ASSERT_TRUE(follow);
    camera = follow->gameObject().getComponent<Camera>();
    ASSERT_TRUE(camera);
  }
  Vec3 at() const { return follow->gameObject().position(); }
};

TEST_F(CameraFollowTest, TheMainCameraStartsAtFifty) {
  EXPECT_EQ(camera->fieldOfView(), 50);
}

TEST_F(CameraFollowTest, AnAdvanceMovesOnlyTheDepthToTheHerosPlusTheOffsetInFollowSpeedSeconds) {
  // The hero also goes off to x 1.5, so a camera that followed sideways would fail the x check
  // below.
  game.hero().gameObject().setPosition(onGround(1.5f, 6));
  const Vec3 start = at();
  const float target = 6 + follow->offset.z;
  follow->MoveCamera();
  game.seconds(follow->followSpeed / 2);
  EXPECT_NEAR(at().z, (start.z + target) / 2, 1e-3);  // linear
  game.seconds(follow->followSpeed / 2);
  EXPECT_EQ(at().z, target);
  EXPECT_EQ(at().x, start.x);
  EXPECT_EQ(at().y, start.y);
  game.seconds(0.5);
  EXPECT_EQ(at().z, target);  // no per-frame following
}

TEST_F(CameraFollowTest, AnAdvanceFromWhereTheCameraAlreadyStandsLeavesItThere) {
  const Vec3 start = at();
  follow->MoveCamera();
  // Ten looks along the way, because a camera that drifted off and came back would pass a check at
  // the end alone.
  for (int i = 0; i < 10; ++i) {
    game.seconds(follow->followSpeed / 10);
    EXPECT_FLOAT_EQ(at().z, start.z);
  }
}

TEST_F(CameraFollowTest, AShakeMovesTheCameraBrieflyAndEndsWhereItStarted) {
  const Vec3 start = at();
  follow->CameraShake();
  float furthest = 0;
  for (int i = 0; i < 12; ++i) {
    game.frames(1);
    furthest = std::max(furthest, glm::length(at() - start));
  }
  EXPECT_GT(furthest, 0.01f);
  // Up to 0.15 on each axis at once gives the diagonal, 0.15 times the root of 3, about 0.26.
  EXPECT_LE(furthest, 0.15f * std::sqrt(3.0f) + 1e-4f);
  EXPECT_EQ(at(), start);
}

TEST_F(CameraFollowTest, ZoomsEndExactlyAtFortySevenAndFifty) {
  const struct {
    const char* what;
    double outAfter;  // seconds after the zoom-in that the zoom-out starts; < 0: none
    float end;
  } cases[] = {{"zoom in", -1, 47},
               {"zoom out after the zoom in", 0.4, 50},
               {"a fever shorter than the zoom", 0.1, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one camera and the first leaves it at 47.
    camera->setFieldOfView(50);
    follow->ZoomLens();
    game.frames(1);
    EXPECT_LT(camera->fieldOfView(), 50);
    EXPECT_GT(camera->fieldOfView(), 47);
    if (c.outAfter >= 0) {
      // One frame has already run since the zoom-in, so it is taken off the wait.
      game.seconds(c.outAfter - kDt);
      follow->ZoomOutLens();
    }
    game.seconds(0.5);
    EXPECT_EQ(camera->fieldOfView(), c.end);
  }
}

TEST_F(CameraFollowTest, AZoomOutAtFiftyChangesNothingVisible) {
  follow->ZoomOutLens();
  for (int i = 0; i < 20; ++i) {
    game.frames(1);
    EXPECT_EQ(camera->fieldOfView(), 50);
  }
}

TEST_F(CameraFollowTest, ZoomsRunOnScaledTime) {
  Time::setTimeScale(0.3f);
  game.frames(1);
  follow->ZoomLens();
  // At scale 0.3 this is 0.27 s of scaled time, too short for the zoom; the next 0.15 s bring it
  // to about 0.315 s, which is enough.
  game.seconds(0.9);
  EXPECT_GT(camera->fieldOfView(), 47);
  game.seconds(0.15);
  EXPECT_EQ(camera->fieldOfView(), 47);
  Time::setTimeScale(1);
}

}  // namespace
}  // namespace dc::test
