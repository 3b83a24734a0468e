// The camera utilities: the virtual-camera shake and its countdown, the
// billboard and the player-following object, and the sandbox's shake key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_look_at.h"
#include "camera/follow_player.h"
#include "camera/shake_on_key.h"
#include "camera/virtual_camera_shake.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_setup.h"
#include "platform/camera/vcam.h"
#include "platform/camera/vcam_noise.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

bool near(Quat a, Quat b, float eps = 1e-5f) {
  return 1 - std::abs(glm::dot(a, b)) <= eps;
}

// A virtual camera with a noise stage at rest (gain 0) and a shake on it.
struct ShakeTest : ::testing::Test {
  test::EngineFixture f{false};
  VirtualCameraShake* shake = nullptr;
  VirtualCameraNoise* noise = nullptr;

  ShakeTest() {
    installVirtualCameras(f.engine);
    f.engine.startEmptyScene();
    GameObject& rig = f.scene().createObject("Rig");
    rig.addComponent<VirtualCamera>();
    noise = &rig.addComponent<VirtualCameraNoise>();
    noise->positionX = {0.2f, 3};
    noise->setAmplitudeGain(0);
    shake = &rig.addComponent<VirtualCameraShake>();
    f.frames(1);  // first run: the shake finds its camera
  }
  float gain() const { return noise->amplitudeGain(); }
  // Frames until the gain drops to 0 (at most `limit`).
  int framesUntilStill(int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
      f.frames(1);
      if (gain() == 0) return n;
    }
    return -1;
  }
};

TEST_F(ShakeTest, FirstRunFindsTheVirtualCameraOnItsOwnObject) {
  EXPECT_EQ(shake->cineCam.get(), shake->gameObject().getComponent<VirtualCamera>());
}

TEST_F(ShakeTest, AShakeLastsItsTimeInScaledSeconds) {
  struct Case {
    float timeScale;
    int frames;  // at 1/60 s: 0.5 s of scaled time
  };
  for (const Case c : {Case{1, 30}, Case{0.3f, 100}}) {
    Time::setTimeScale(c.timeScale);
    f.frames(1);  // the scale applies from the next frame
    shake->ShakeCamera(2, 0.5f);
    EXPECT_EQ(gain(), 2) << c.timeScale;
    EXPECT_EQ(framesUntilStill(), c.frames) << c.timeScale;
    // The timer keeps the value it reached: not running, and not below a frame.
    EXPECT_LE(shake->shakeTimer, 0) << c.timeScale;
    EXPECT_GT(shake->shakeTimer, -Time::deltaTime()) << c.timeScale;
  }
  // 100 frames of 1/60 s: about 1.67 s of real time at scale 0.3.
}

TEST_F(ShakeTest, ARestartTakesTheNewIntensityAtOnceAndTheNewTimeInFull) {
  shake->ShakeCamera(2, 0.5f);
  f.frames(20);
  EXPECT_EQ(gain(), 2);
  shake->ShakeCamera(3, 0.5f);
  EXPECT_EQ(gain(), 3);
  EXPECT_EQ(shake->shakeTimer, 0.5f);
  EXPECT_EQ(framesUntilStill(), 30);
}

TEST_F(ShakeTest, AShakeWithNoTimeStaysUntilATimedOneEnds) {
  for (float time : {0.0f, -1.0f}) {
    shake->ShakeCamera(2, time);
    f.frames(200);
    EXPECT_EQ(gain(), 2) << time;
    EXPECT_EQ(shake->shakeTimer, time) << time;
    shake->ShakeCamera(1.5f, 0.2f);
    EXPECT_EQ(gain(), 1.5f);
    EXPECT_EQ(framesUntilStill(), 12) << time;
  }
}

TEST_F(ShakeTest, ATimerWrittenDirectlyCountsDownFromWhatWasWritten) {
  noise->setAmplitudeGain(1);
  shake->shakeTimer = 0.25f;
  EXPECT_EQ(framesUntilStill(), 15);
}

TEST_F(ShakeTest, TheGainEndsAt0NotAtWhatItWasBefore) {
  noise->setAmplitudeGain(0.7f);
  shake->ShakeCamera(2, 0.1f);
  f.frames(6);
  EXPECT_EQ(gain(), 0);
}

TEST_F(ShakeTest, AShakeShakesTheMainCameraAndStopsWithIt) {
  GameObject& main = f.scene().createObject("Main Camera");
  main.setTag("MainCamera");
  main.addComponent<Camera>();
  f.frames(1);
  EXPECT_EQ(main.position(), Vec3(0));
  shake->ShakeCamera(2, 0.5f);
  f.frames(10);
  EXPECT_GT(std::abs(main.position().x), 1e-4f);
  f.frames(20);
  EXPECT_EQ(main.position(), Vec3(0));
}

TEST_F(ShakeTest, WithoutANoiseStageTheShakeIsAbandonedWithAnError) {
  shake->ShakeCamera(2, 0.5f);
  f.frames(5);
  // The stage goes mid-shake: the end of the shake logs and changes nothing.
  f.scene().destroy(*noise);
  f.frames(40);
  EXPECT_NE(f.trace().find("error: VirtualCamera 'Rig' has no noise stage"), std::string::npos);
  // A new shake is abandoned at the lookup: the timer is left as it was.
  const float timer = shake->shakeTimer;
  shake->ShakeCamera(2, 0.5f);
  EXPECT_EQ(shake->shakeTimer, timer);
}

TEST(ShakeWithoutCamera, IsAbandonedWithAnError) {
  test::EngineFixture f;
  auto& shake = f.scene().createObject("Lonely").addComponent<VirtualCameraShake>();
  f.frames(1);
  shake.ShakeCamera(2, 0.5f);
  EXPECT_EQ(shake.shakeTimer, 0);
  EXPECT_NE(f.trace().find("error: VirtualCameraShake 'Lonely' has no virtual camera"),
            std::string::npos);
}

// [SECTION] CameraLookAt

TEST(CameraLookAt, FacesTheWayTheCameraFacesWhereverItStands) {
  test::EngineFixture f;
  GameObject& cam = f.scene().createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  cam.setPositionAndRotation({0, 10, -10}, eulerDegrees({40, 15, 0}));
  const Vec3 forward = cam.forward();
  // Off to the side and far off centre, not only in the middle of the view.
  for (Vec3 at : {Vec3{0, 0, 0}, Vec3{9, 0, 2}, Vec3{-12, 3, 20}}) {
    GameObject& board = f.scene().createObject("Board");
    board.setPosition(at);
    board.addComponent<CameraLookAt>();
    f.frames(1);
    EXPECT_LT(glm::length(board.forward() - forward), 1e-5f);
    // Square to the view: no roll, its right axis level.
    EXPECT_NEAR(board.right().y, 0, 1e-5f);
    EXPECT_GT(board.up().y, 0);
  }
  // A camera straight down: its own up settles the turn, and nothing is NaN.
  cam.setRotation(eulerDegrees({90, 30, 0}));
  GameObject& board = f.scene().createObject("Board");
  board.addComponent<CameraLookAt>();
  f.frames(1);
  EXPECT_TRUE(near(board.rotation(), cam.rotation()));
}

// [SECTION] FollowPLayer

TEST(FollowPLayer, KeepsItsOwnXAndTakesThePlayersHeightAndDepth) {
  test::EngineFixture f;
  GameObject& player = f.scene().createObject("Player");
  GameObject& follower = f.scene().createObject("Follower");
  follower.setPosition({4, 0, 0});
  follower.addComponent<FollowPLayer>().player = player;
  for (Vec3 p : {Vec3{-3, 0, 1}, Vec3{7, 0, 1}, Vec3{7, 1.5f, -4}}) {
    player.setPosition(p);
    f.frames(1);
    EXPECT_EQ(follower.position(), Vec3(4, p.y, p.z)) << p.x;
  }
  // A player that is gone leaves the follower where it was.
  f.scene().destroy(player);
  f.frames(2);
  EXPECT_EQ(follower.position(), Vec3(4, 1.5f, -4));
}

// [SECTION] The sandbox's shake key

TEST(Sandbox, TheShakeKeyShakesTheLiveCameraForHalfASecond) {
  test::EngineFixture f{false};
  setUpGame(f.engine);
  std::string error;
  ASSERT_TRUE(f.engine.loadSceneNow(
      std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "scenes/sandbox.json", 1, &error))
      << error;
  f.frames(5);
  GameObject* main = f.scene().find("Main Camera");
  GameObject* rig = f.scene().find("Virtual Camera");
  ASSERT_TRUE(main && rig);
  EXPECT_EQ(main->position(), rig->position());
  const std::string key = rig->getComponent<ShakeOnKey>()->key;
  EXPECT_EQ(key, "Escape");
  f.engine.input().pushKey(Key::Escape, true);
  f.frames(1);
  f.engine.input().pushKey(Key::Escape, false);
  auto* noise = rig->getComponent<VirtualCameraNoise>();
  EXPECT_EQ(noise->amplitudeGain(), 2);
  f.frames(10);
  EXPECT_GT(glm::length(main->position() - rig->position()), 1e-3f);
  f.frames(19);
  EXPECT_EQ(noise->amplitudeGain(), 2);
  f.frames(1);
  EXPECT_EQ(noise->amplitudeGain(), 0);
  EXPECT_EQ(main->position(), rig->position());
}

TEST(ShakeOnKey, RefusesAKeyTheInputDoesNotKnow) {
  test::EngineFixture f;
  auto& bind = f.scene().createObject("Bind").addComponent<ShakeOnKey>();
  EXPECT_EQ(bind.validateFields(), "");
  bind.key = "K";
  EXPECT_EQ(bind.validateFields(),
            "unknown key 'K' (A, Space, Left, Right, Up, Down, W, S, D, Escape)");
}

}  // namespace
}  // namespace dc
