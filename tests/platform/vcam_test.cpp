// Virtual cameras: which one is live, how it drives the main camera, and
// the Perlin noise stage that shakes it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "platform/camera/camera.h"
#include "platform/camera/camera_setup.h"
#include "platform/camera/vcam.h"
#include "platform/camera/vcam_noise.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

// Compares by distance, so eps is a radius in world units rather than a limit per component.
bool near(Vec3 a, Vec3 b, float eps = 1e-5f) {
  return glm::length(a - b) <= eps;
}
// q and -q are the same rotation, hence the absolute value of the dot product. For unit
// quaternions the measure is 1 - cos(angle / 2), which grows with the square of the angle: the
// default eps of 1e-5 accepts rotations up to about half a degree apart.
bool near(Quat a, Quat b, float eps = 1e-5f) {
  return 1 - std::abs(glm::dot(a, b)) <= eps;
}

// The search resumes one character past each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Common ground for the tests that build their scene in code. The engine fixture is constructed
// first as a member, then virtual cameras are installed, and only then does the empty scene start.
// Objects are created by the helpers on demand, so a test can run with no main camera at all.
struct VcamTest : ::testing::Test {
  test::EngineFixture f{false};
  VcamTest() {
    installVirtualCameras(f.engine);
    f.engine.startEmptyScene();
  }
  Scene& scene() { return f.scene(); }

  GameObject& mainCamera() {
    GameObject& o = scene().createObject("Main Camera");
    o.setTag("MainCamera");
    o.addComponent<Camera>();
    return o;
  }
  // Euler angles are in degrees. Tests that don't compare priorities can leave the default of 10.
  VirtualCamera& rig(const std::string& name, Vec3 position, Vec3 euler, int priority = 10) {
    GameObject& o = scene().createObject(name);
    o.setPositionAndRotation(position, eulerDegrees(euler));
    auto& cam = o.addComponent<VirtualCamera>();
    cam.priority = priority;
    return cam;
  }
  // A noise stage with one channel on one axis.
  VirtualCameraNoise& noise(VirtualCamera& cam, int axis, float amplitude, float frequency) {
    auto& n = cam.gameObject().addComponent<VirtualCameraNoise>();
    // The table is indexed by the axis constants of VirtualCameraNoise, so its order must match
    // theirs, positions before rotations. The index isn't checked: an axis outside 0 to 5 would
    // read past the array.
    std::vector<float>* lists[] = {&n.positionX, &n.positionY, &n.positionZ,
                                   &n.rotationX, &n.rotationY, &n.rotationZ};
    *lists[axis] = {amplitude, frequency};
    return n;
  }
};

// [SECTION] Perlin noise

TEST(PerlinNoise, IsZeroOnTheLatticeSmoothAndWithinOne) {
  // Compared without a tolerance: whole numbers must give exactly zero, negative and large ones
  // included.
  for (double x : {-1000.0, -3.0, -1.0, 0.0, 1.0, 2.0, 77.0, 65536.0, 1e6})
    EXPECT_EQ(perlinNoise(x), 0.0) << x;
  double peak = 0;
  // Sweeps x from about -146 to 146 in steps that fall between the whole numbers, where the value
  // would be zero.
  for (int i = -20000; i < 20000; ++i) {
    const double x = i * 0.00731;
    const double v = perlinNoise(x);
    ASSERT_LE(std::abs(v), 1.0) << x;
    // Smooth: no step between close samples (the slope is at most a few units).
    ASSERT_LT(std::abs(perlinNoise(x + 1e-4) - v), 1e-3) << x;
    peak = std::max(peak, std::abs(v));
  }
  // A real signal, not a flat line.
  EXPECT_GT(peak, 0.5);
  // A NaN input has to come out as 0; if it passed through, it would fail this comparison, since
  // NaN equals nothing.
  EXPECT_EQ(perlinNoise(NAN), 0.0);
}

// [SECTION] The live camera

TEST_F(VcamTest, LiveCameraPutsTheMainCameraAtItsPoseEveryFrame) {
  GameObject& main = mainCamera();
  VirtualCamera& a = rig("A", {1, 2, 3}, {30, 40, 0});
  // The pose reaches the main camera during a frame, so each change to a rig needs one before it
  // can be checked.
  f.frames(1);
  EXPECT_TRUE(near(main.position(), {1, 2, 3}));
  EXPECT_TRUE(near(main.rotation(), eulerDegrees({30, 40, 0})));
  // A tween or a parent moving the rig moves the view.
  a.gameObject().setPosition({-4, 5, 6});
  f.frames(1);
  EXPECT_TRUE(near(main.position(), {-4, 5, 6}));
}

TEST_F(VcamTest, HighestPriorityAmongActiveCamerasIsLiveTiesGoToTheFirst) {
  GameObject& main = mainCamera();
  VirtualCamera& low = rig("Low", {1, 0, 0}, {0, 0, 0}, 5);
  VirtualCamera& high = rig("High", {2, 0, 0}, {0, 0, 0}, 20);
  VirtualCamera& twin = rig("Twin", {3, 0, 0}, {0, 0, 0}, 20);
  struct Step {
    const char* what;
    std::function<void()> change;
    float x;  // where the main camera ends up
  };
  // The steps are cumulative, each starting from the state the previous one left. The rigs stand
  // at x = 1, 2 and 3, so the main camera's x tells which is live: High, Twin, Low, Twin, Low,
  // High. That makes six changes, the number of trace lines expected below. Twin is destroyed in
  // the fifth step, so no later step may touch its reference.
  const Step steps[] = {
      {"highest wins, the first of a tie", [] {}, 2},
      {"a deactivated camera is not live", [&] { high.gameObject().setActive(false); }, 3},
      {"nor a disabled one", [&] { twin.setEnabled(false); }, 1},
      {"a raised priority takes over",
       [&] {
         twin.setEnabled(true);
         twin.priority = 50;
       },
       3},
      {"a destroyed one is gone", [&] { scene().destroy(twin.gameObject()); }, 1},
      {"back on, the tie's first again", [&] { high.gameObject().setActive(true); }, 2},
  };
  for (const Step& s : steps) {
    s.change();
    f.frames(1);
    EXPECT_FLOAT_EQ(main.position().x, s.x) << s.what;
  }
  (void)low;
  // Each change of live camera is traced once.
  EXPECT_EQ(count(f.trace(), "\"kind\":\"vcam\""), 6u);
  EXPECT_NE(f.trace().find("\"kind\":\"vcam\",\"live\":\"Twin\""), std::string::npos);
}

TEST_F(VcamTest, WithoutALiveCameraTheMainCameraIsLeftToTheGame) {
  GameObject& main = mainCamera();
  f.frames(3);
  // No virtual camera: whatever the game's camera code does stands.
  main.setPosition({7, 8, 9});
  f.frames(3);
  EXPECT_TRUE(near(main.position(), {7, 8, 9}));
  // The only camera switched off hands the main camera back, where it was.
  VirtualCamera& a = rig("A", {1, 1, 1}, {0, 0, 0});
  f.frames(1);
  EXPECT_TRUE(near(main.position(), {1, 1, 1}));
  a.gameObject().setActive(false);
  // This frame lets the switch-off take effect before the game moves the camera; the three frames
  // after the move then show that nothing overwrites it.
  f.frames(1);
  main.setPosition({7, 8, 9});
  f.frames(3);
  EXPECT_TRUE(near(main.position(), {7, 8, 9}));
  // Going from a live camera to none is traced as well, with an empty name.
  EXPECT_NE(f.trace().find("\"kind\":\"vcam\",\"live\":\"\""), std::string::npos);
}

TEST_F(VcamTest, ACameraOnTheMainCamerasOwnObjectIsRefusedOnce) {
  GameObject& main = mainCamera();
  main.setPosition({1, 2, 3});
  main.addComponent<VirtualCamera>();
  // The noise makes feedback visible. Without it, copying the object's pose onto itself would
  // change nothing and the check below would pass either way.
  noise(*main.getComponent<VirtualCamera>(), VirtualCameraNoise::PositionX, 1, 1);
  f.frames(5);
  // Its output would become its own input: the pose is left alone.
  EXPECT_TRUE(near(main.position(), {1, 2, 3}));
  EXPECT_EQ(count(f.trace(), "is on the main camera's own object"), 1u);
}

// [SECTION] The noise stage

TEST_F(VcamTest, NoiseShakesEachAxisInTheCamerasOwnFrameScaledByTheGain) {
  struct Case {
    int axis;
    Vec3 position;  // which own axis of the camera the offset runs along
    Vec3 rotation;
  };
  const Case cases[] = {
      {VirtualCameraNoise::PositionX, {1, 0, 0}, {0, 0, 0}},
      {VirtualCameraNoise::PositionY, {0, 1, 0}, {0, 0, 0}},
      {VirtualCameraNoise::PositionZ, {0, 0, 1}, {0, 0, 0}},
      {VirtualCameraNoise::RotationX, {0, 0, 0}, {1, 0, 0}},
      {VirtualCameraNoise::RotationY, {0, 0, 0}, {0, 1, 0}},
      {VirtualCameraNoise::RotationZ, {0, 0, 0}, {0, 0, 1}},
  };
  GameObject& main = mainCamera();
  // A pitched and yawed rig makes its own axes differ from the world's, so an offset applied in
  // world space would miss the expected pose.
  const Vec3 euler{20, 90, 0};
  const Quat q = eulerDegrees(euler);
  for (const Case& c : cases) {
    VirtualCamera& cam = rig("Rig", {0, 5, 0}, euler, 100);
    VirtualCameraNoise& n = noise(cam, c.axis, 0.5f, 3);
    // Seven frames of 1/60 s at frequency 3 come to 0.35, away from the whole numbers where the
    // noise is zero. The assertion on value below guards against a case with nothing to measure.
    f.frames(7);
    const VirtualCameraNoise::Offset o = n.offset();
    // With a single moving component the sum of both lengths is that component's size. An offset
    // of (-0.2, 0, 0) gives 0.2, and its absolute value must equal (1, 0, 0) * 0.2 while the
    // rotation stays zero. Movement on a second axis would break one of the two comparisons.
    const float value = glm::length(o.position) + glm::length(o.rotation);
    ASSERT_GT(value, 1e-3f) << c.axis;
    // Only the case's own axis moves.
    EXPECT_TRUE(near(glm::abs(o.position), c.position * value)) << c.axis;
    EXPECT_TRUE(near(glm::abs(o.rotation), c.rotation * value)) << c.axis;
    // The main camera is the rig's pose with that offset in the rig's own frame.
    EXPECT_TRUE(near(main.position(), Vec3{0, 5, 0} + q * o.position));
    // Multiplying on the right applies the shake in the rig's frame, before the rig's own
    // rotation.
    EXPECT_TRUE(near(main.rotation(), q * eulerDegrees(o.rotation)));
    // The amplitude gain scales the whole profile; at 0 the camera is still.
    n.setAmplitudeGain(2);
    // No frame has run since the gain changed, so the noise time is the same and the offset must
    // be exactly twice the copy taken at gain 1.
    EXPECT_TRUE(near(n.offset().position, 2.0f * o.position));
    EXPECT_TRUE(near(n.offset().rotation, 2.0f * o.rotation));
    n.setAmplitudeGain(0);
    f.frames(1);
    EXPECT_TRUE(near(main.position(), {0, 5, 0}));
    EXPECT_TRUE(near(main.rotation(), q));
    // The next case creates a rig of equal priority, and ties go to the first, so this one would
    // stay live if it were left in place.
    scene().destroy(cam.gameObject());
  }
}

TEST_F(VcamTest, NoiseTimeRunsOnScaledTimeTimesTheFrequencyGain) {
  mainCamera();
  VirtualCamera& cam = rig("Rig", {0, 0, 0}, {0, 0, 0});
  VirtualCameraNoise& n = noise(cam, VirtualCameraNoise::PositionX, 1, 2);
  f.frames(60);
  EXPECT_NEAR(n.noiseTime(), 1.0, 1e-9);
  // The gain applies to time as it accrues, not to the total: one second at gain 1 plus one second
  // at gain 3 gives 1 + 3 = 4, whereas scaling the total would give 6. The channel's own frequency
  // of 2 doesn't enter into noiseTime.
  n.setFrequencyGain(3);
  f.frames(60);
  EXPECT_NEAR(n.noiseTime(), 4.0, 1e-9);
  // Frozen time freezes the shake.
  Time::setTimeScale(0);
  f.frames(1);
  const Vec3 held = n.offset().position;
  f.frames(30);
  EXPECT_EQ(n.offset().position, held);
  // Channels add up: two layers give the sum of each alone.
  n.positionX = {1, 2, 0.5f, 7};
  const float both = n.offset().position.x;
  n.positionX = {1, 2};
  const float first = n.offset().position.x;
  // The zero pair keeps the second layer in its own slot, so the sum holds even if slots sample
  // the noise differently. Time is still frozen, so all three readings share one noise time.
  n.positionX = {0, 0, 0.5f, 7};
  EXPECT_NEAR(both, first + n.offset().position.x, 1e-6f);
}

TEST_F(VcamTest, GainChangesAreTraced) {
  VirtualCamera& cam = rig("Rig", {0, 0, 0}, {0, 0, 0});
  VirtualCameraNoise& n = noise(cam, VirtualCameraNoise::PositionX, 1, 2);
  // The setter writes the trace itself: no frame runs in this test, and there is no main camera.
  n.setAmplitudeGain(2);
  n.setAmplitudeGain(2);  // no change, no line
  n.setAmplitudeGain(0);
  EXPECT_EQ(count(f.trace(), "\"kind\":\"noise\",\"object\":\"Rig\",\"amplitudeGain\":2"), 1u);
  EXPECT_EQ(count(f.trace(), "\"kind\":\"noise\",\"object\":\"Rig\",\"amplitudeGain\":0"), 1u);
}

TEST_F(VcamTest, LookingUpTheNoiseStageOfACameraWithoutOneLogsAnError) {
  VirtualCamera& bare = rig("Bare", {0, 0, 0}, {0, 0, 0});
  // A missing stage is reported and returned as null, so callers have to check the result.
  EXPECT_EQ(bare.noiseStage(), nullptr);
  EXPECT_NE(f.trace().find("error: VirtualCamera 'Bare' has no noise stage"), std::string::npos);
  VirtualCamera& shaky = rig("Shaky", {0, 0, 0}, {0, 0, 0});
  VirtualCameraNoise& n = noise(shaky, VirtualCameraNoise::PositionY, 1, 1);
  EXPECT_EQ(shaky.noiseStage(), &n);
}

// One profile and the verdict expected of it. The numbers are a flat list of amplitude and
// frequency in turn, so an odd count leaves an amplitude without its frequency.
struct ProfileCase {
  const char* what;
  std::vector<float> positionY;
  float frequencyGain;
  const char* problem;  // empty: accepted
};

class NoiseProfileCheck : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(NoiseProfileCheck, RefusesWhatIsNotAProfile) {
  test::EngineFixture f;
  auto& n = f.scene().createObject("Rig").addComponent<VirtualCameraNoise>();
  n.positionY = GetParam().positionY;
  n.setFrequencyGain(GetParam().frequencyGain);
  // The whole message is compared, so a change to its wording in validateFields must be repeated
  // in the cases below.
  EXPECT_EQ(n.validateFields(), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoiseProfileCheck,
    ::testing::Values(
        ProfileCase{"pairs", {0.2f, 1, 0.1f, 4}, 1, ""}, ProfileCase{"empty", {}, 1, ""},
        ProfileCase{"zero_frequency_holds_still", {0.2f, 0}, 1, ""},
        ProfileCase{"odd_count",
                    {0.2f, 1, 0.1f},
                    1,
                    "positionY: expected [amplitude, frequency] pairs, got 3 numbers"},
        ProfileCase{
            "negative_frequency", {0.2f, -1}, 1, "positionY: a frequency must not be negative"}),
    test::caseName);

TEST(VcamLevelFile, AProfileInLevelDataDrivesTheMainCamera) {
  test::EngineFixture f{false};
  installVirtualCameras(f.engine);
  const auto file = f.dir.path() / "scene.json";
  // The stream is a temporary, destroyed at the end of the statement, which flushes and closes the
  // file before the scene is loaded from it.
  std::ofstream(file) << R"({"objects": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": "rig", "name": "Rig", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [
      {"type": "VirtualCamera", "fields": {"priority": 3}},
      {"type": "VirtualCameraNoise", "fields": {"amplitudeGain": 1, "frequencyGain": 2,
        "positionX": [0.5, 1, 0.1, 6], "rotationZ": [2, 1.5]}}]},
    {"id": "standby", "name": "Standby", "active": false, "position": [5, 5, 5],
     "components": [{"type": "VirtualCamera", "fields": {"priority": 50}}]}]})";
  std::string error;
  ASSERT_TRUE(f.engine.loadSceneNow(file, 1, &error)) << error;
  f.frames(20);
  GameObject* main = f.scene().find("Main Camera");
  auto* n = f.scene().find("Rig")->getComponent<VirtualCameraNoise>();
  ASSERT_TRUE(main && n);
  EXPECT_EQ(n->frequencyGain(), 2);
  EXPECT_EQ(n->rotationZ, (std::vector<float>{2, 1.5f}));
  // Subtracting the rig's authored position leaves only the shake. The rotationZ channel turns the
  // view without moving it, so it adds nothing here.
  const Vec3 shaken = main->position() - Vec3(0, 10, -10);
  EXPECT_GT(glm::length(shaken), 1e-4f);
  // Only x moves: the rig's own x axis is the world's here.
  EXPECT_NEAR(shaken.y, 0, 1e-5f);
  EXPECT_NEAR(shaken.z, 0, 1e-5f);
  // A camera that was inactive when the scene started takes over once active.
  f.scene().find("Standby")->setActive(true);
  f.frames(1);
  // Standby wins with priority 50 against 3 and has no noise stage, so the position must match
  // exactly.
  EXPECT_EQ(main->position(), Vec3(5, 5, 5));

  // Opening the same path again replaces the old contents. A single number can't form a pair, so
  // the load itself has to fail and pass the field's problem on through error.
  std::ofstream(file) << R"({"objects": [{"id": "rig", "components": [
      {"type": "VirtualCameraNoise", "fields": {"positionX": [0.5]}}]}]})";
  EXPECT_FALSE(f.engine.loadSceneNow(file, 1, &error));
  EXPECT_NE(error.find("positionX: expected [amplitude, frequency] pairs"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace dc
