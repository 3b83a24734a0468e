// Path sketching, the spinner and the input-driven character, and the
// sandbox scene that puts them together.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/move_control.h"
#include "effects/path_creator.h"
#include "effects/rotate.h"
#include "platform/animation/animation.h"
#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/render_data/line_renderer.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

bool near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  return glm::length(a - b) <= eps;
}
bool near(Quat a, Quat b, float eps = 1e-6f) {
  return 1 - std::abs(glm::dot(a, b)) <= eps;
}

constexpr int kGroundLayer = 9;

// [SECTION] PathCreator

// A camera looking straight down from high up, a path sketcher whose ray
// sees layer 9, and ground added by each test.
struct PathWorld {
  test::EngineFixture f{true, true};
  Camera* camera = nullptr;
  PathCreator* path = nullptr;
  LineRenderer* line = nullptr;

  explicit PathWorld(float cameraHeight = 30) {
    GameObject& cam = f.scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    camera = &cam.addComponent<Camera>();
    cam.setPositionAndRotation({0, cameraHeight, 0}, eulerDegrees({90, 0, 0}));
    GameObject& o = f.scene().createObject("Path");
    line = &o.addComponent<LineRenderer>();
    path = &o.addComponent<PathCreator>();
    path->mask = LayerMask{1u << kGroundLayer};
  }
  // A slab whose top is at `top`.
  void ground(float top, int layer = kGroundLayer, float size = 40) {
    GameObject& g = f.scene().createObject("Ground");
    g.setLayer(layer);
    g.setPosition({0, top - 0.5f, 0});
    g.addComponent<BoxCollider>().setSize({size, 1, size});
  }
  Vec2 screenOf(Vec3 world) const {
    const auto p = camera->worldToScreenPoint(world);
    EXPECT_TRUE(p.has_value());
    return p ? Vec2{p->x, p->y} : Vec2{0};
  }
  Input& input() { return f.engine.input(); }
  void press(Vec3 at) {
    input().pushPointerDown(screenOf(at));
    f.frames(1);
  }
  void drag(Vec3 at, int frames = 1) {
    input().pushPointerMove(screenOf(at));
    f.frames(frames);
  }
  void release() {
    input().pushPointerUp(input().pointerPosition());
    f.frames(1);
  }
  // The line shows exactly the stored points, in order.
  void expectLineShowsPoints() const {
    ASSERT_EQ(line->positionCount(), path->points.size());
    for (size_t i = 0; i < path->points.size(); ++i)
      EXPECT_EQ(line->getPosition(int(i)), path->points[i]) << i;
  }
};

struct PathTest : ::testing::Test, PathWorld {};

TEST_F(PathTest, TheFirstPointIsStoredAtThePathHeight) {
  ground(0);
  press({1, 0, 2});
  ASSERT_EQ(path->points.size(), 1u);
  EXPECT_TRUE(near(path->points[0], {1, PathCreator::kPathHeight, 2}));
  expectLineShowsPoints();
}

// The spacing is measured in the plane from the point as it is stored, at
// every ground height: 0.37 from the last point is too close, 0.43 is not.
// (Measured from the hit at its own height, 0.37 on ground at 2.7 would be
// 0.42 away and stored, and on ground at 0 every frame would store one.)
class PathSpacing : public ::testing::TestWithParam<float>, public PathWorld {};

TEST_P(PathSpacing, APointIsStoredOnceItLiesMoreThanTheSpacingFromTheLast) {
  const float top = GetParam();
  ground(top);
  press({0, top, 0});
  drag({0, top, 0}, 30);  // a still pointer stores nothing more
  EXPECT_EQ(path->points.size(), 1u);
  drag({0.37f, top, 0});
  EXPECT_EQ(path->points.size(), 1u);
  drag({0.43f, top, 0});
  ASSERT_EQ(path->points.size(), 2u);
  EXPECT_TRUE(near(path->points[1], {0.43f, PathCreator::kPathHeight, 0}));
  // Back towards the first: 0.38 from the last stored point is too close.
  drag({0.05f, top, 0});
  drag({0.43f, top, 0.37f});
  EXPECT_EQ(path->points.size(), 2u);
  drag({0.43f, top, -0.5f});
  EXPECT_EQ(path->points.size(), 3u);
  expectLineShowsPoints();
}

std::string groundName(const ::testing::TestParamInfo<float>& info) {
  std::string name = "ground_at_" + std::to_string(info.param).substr(0, 3);
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(GroundHeights, PathSpacing, ::testing::Values(0.0f, 2.7f, 2.9f),
                         groundName);

TEST(PathMiss, ARayThatHitsNothingStoresNoPoint) {
  struct Case {
    const char* what;
    float cameraHeight;
    int layer;
    Vec3 at;
  };
  const Case cases[] = {
      {"beside the ground", 30, kGroundLayer, {6, 0, 0}},
      {"ground on a layer outside the mask", 30, 3, {0, 0, 0}},
      {"ground beyond 500 units", 600, kGroundLayer, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    PathWorld w(c.cameraHeight);
    w.ground(0, c.layer, 8);
    w.press(c.at);
    w.drag(c.at, 5);
    EXPECT_TRUE(w.path->points.empty()) << c.what;
    EXPECT_EQ(w.line->positionCount(), 0u) << c.what;
  }
}

TEST_F(PathTest, APressResetsTheSketchAndStoresItsFirstPointInThatFrame) {
  ground(0);
  press({0, 0, 0});
  drag({1, 0, 0});
  drag({2, 0, 0});
  release();
  ASSERT_EQ(path->points.size(), 3u);
  press({-3, 0, 4});
  ASSERT_EQ(path->points.size(), 1u);
  EXPECT_TRUE(near(path->points[0], {-3, PathCreator::kPathHeight, 4}));
  expectLineShowsPoints();
  release();
  // A tap, down for one frame, is a press and a hold in that frame.
  input().pushPointerDown(screenOf({5, 0, 5}));
  f.frames(1);
  input().pushPointerUp(screenOf({5, 0, 5}));
  f.frames(1);
  ASSERT_EQ(path->points.size(), 1u);
  EXPECT_TRUE(near(path->points[0], {5, PathCreator::kPathHeight, 5}));
  // Down and up before a frame sees it: a press without a hold only resets.
  input().pushPointerDown(screenOf({1, 0, 1}));
  input().pushPointerUp(screenOf({1, 0, 1}));
  f.frames(1);
  EXPECT_TRUE(path->points.empty());
  EXPECT_EQ(line->positionCount(), 0u);
}

TEST_F(PathTest, ReleasingKeepsThePointsAndTheLine) {
  ground(0);
  press({0, 0, 0});
  drag({1, 0, 0});
  release();
  const std::vector<Vec3> kept = path->points;
  drag({-4, 0, -4}, 10);
  EXPECT_EQ(path->points, kept);
  expectLineShowsPoints();
}

TEST_F(PathTest, StartMovingHandsOverTheLiveListAndResetLineEmptiesIt) {
  ground(0);
  std::vector<const std::vector<Vec3>*> got;
  std::vector<size_t> sizes;
  path->OnNewPathCreated = [&](std::vector<Vec3>& points) {
    got.push_back(&points);
    sizes.push_back(points.size());
  };
  path->StartMoving();  // an empty sketch is handed over as it is
  press({0, 0, 0});
  drag({1, 0, 0});
  path->StartMoving();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], &path->points);
  EXPECT_EQ(got[1], &path->points);
  EXPECT_EQ(sizes, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(path->points.size(), 2u);  // handing over changes nothing
  path->ResetLine();
  EXPECT_TRUE(path->points.empty());
  EXPECT_EQ(line->positionCount(), 0u);
  // With no listener at all, nothing happens.
  path->OnNewPathCreated = nullptr;
  path->StartMoving();
}

TEST(PathCreator, RefusesAnObjectWithoutALineRenderer) {
  test::EngineFixture f;
  auto& path = f.scene().createObject("Path").addComponent<PathCreator>();
  EXPECT_EQ(path.validateFields(), "the path's object has no LineRenderer");
  EXPECT_FALSE(path.lineRenderer);
}

// [SECTION] Rotate

TEST(Rotate, TurnsAtTheSameRatePerSecondAtAnyFrameRate) {
  struct Case {
    float speed;
    Vec3 eulerAngles;
    Vec3 afterOneSecond;  // degrees
  };
  const Case cases[] = {
      {2, {0, 90, 0}, {0, 180, 0}}, {1, {45, 0, 0}, {45, 0, 0}}, {0.5f, {0, 0, -120}, {0, 0, -60}},
      {0, {0, 90, 0}, {0, 0, 0}},   {3, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (int fps : {30, 60, 144}) {
      test::EngineFixture f;
      GameObject& o = f.scene().createObject("Spinner");
      auto& r = o.addComponent<Rotate>();
      r.speed = c.speed;
      r.eulerAngles = c.eulerAngles;
      f.frames(fps, 1.0 / fps);
      EXPECT_TRUE(near(o.rotation(), eulerDegrees(c.afterOneSecond), 1e-5f))
          << fps << " fps, " << c.eulerAngles.x << " " << c.eulerAngles.y << " " << c.eulerAngles.z;
    }
  }
}

TEST(Rotate, TurnsInItsOwnFrameOnScaledTime) {
  test::EngineFixture f;
  GameObject& o = f.scene().createObject("Spinner");
  const Quat rolled = eulerDegrees({0, 0, 90});
  o.setRotation(rolled);
  auto& r = o.addComponent<Rotate>();
  r.speed = 1;
  r.eulerAngles = {0, 90, 0};
  Time::setTimeScale(0.5f);
  f.frames(120);  // 2 s of real time, 1 s of game time
  EXPECT_TRUE(near(o.rotation(), rolled * glm::angleAxis(glm::radians(90.0f), kUp), 1e-5f));
}

// [SECTION] Move_control

// A character floating in a physics world (no gravity, so forces read
// exactly), with the character animator and the controller beside it.
struct MoveTest : ::testing::Test {
  test::EngineFixture f{true, true};
  GameObject* body = nullptr;
  Animator* animator = nullptr;
  Rigidbody* rigid = nullptr;
  Move_control* move = nullptr;

  MoveTest() {
    body = &f.scene().createObject("Character");
    animator = &body->addComponent<Animator>();
    std::string error;
    auto controller = AnimatorController::load(
        std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "animators/character.json", &error);
    EXPECT_TRUE(controller) << error;
    if (controller) animator->setController(*controller);
    body->addComponent<BoxCollider>();
    rigid = &body->addComponent<Rigidbody>();
    rigid->setUseGravity(false);
    body->addComponent<CharacterController>();
    move = &body->addComponent<Move_control>();
    move->animator = animator;
    move->rigid_body = rigid;
  }
  Input& input() { return f.engine.input(); }
  void axes(float h, float v) {
    input().setAxis("Horizontal", h);
    input().setAxis("Vertical", v);
  }
  bool flag(const char* name) const { return animator->getBool(name); }
};

TEST_F(MoveTest, FirstRunFindsTheControllerOnItsOwnObject) {
  f.frames(1);
  EXPECT_EQ(move->controller.get(), body->getComponent<CharacterController>());
}

TEST_F(MoveTest, IdleSetsTheIdleBooleansAndStaysPut) {
  f.frames(10);
  EXPECT_TRUE(flag("is_idle"));
  EXPECT_FALSE(flag("is_run"));
  EXPECT_EQ(body->position(), Vec3(0));
  EXPECT_EQ(move->moveDirection, Vec3(0));
}

TEST_F(MoveTest, EveryFrameMovesSpeedUnitsAlongTheInvertedAxesAndFacesTheMove) {
  struct Case {
    float h, v;
    Vec3 step;  // per frame at the default speed of 8
  };
  const Case cases[] = {
      {1, 0, {-8, 0, 0}},  // positive horizontal: towards -x
      {0, 1, {0, 0, -8}},  // positive vertical: towards -z
      {-0.5f, 0.25f, {4, 0, -2}},
      {1e-4f, 0, {-8e-4f, 0, 0}},  // however small, it is moving
  };
  for (const Case& c : cases) {
    axes(c.h, c.v);
    for (double dt : {1.0 / 60, 1.0 / 30}) {
      const Vec3 before = body->position();
      f.frames(1, dt);
      // Per frame, not per second: the frame time does not enter.
      EXPECT_TRUE(near(body->position() - before, c.step, 1e-4f)) << c.h << " " << c.v;
      EXPECT_TRUE(near(move->moveDirection, c.step, 1e-6f));
      EXPECT_TRUE(near(body->forward(), glm::normalize(c.step), 1e-4f)) << c.h << " " << c.v;
      EXPECT_TRUE(flag("is_run"));
      EXPECT_FALSE(flag("is_idle"));
    }
  }
}

TEST_F(MoveTest, ReleasingTheAxesKeepsTheFacingAndTheLastDirection) {
  axes(0, -1);
  f.frames(3);
  const Quat facing = body->rotation();
  axes(0, 0);
  f.frames(3);
  EXPECT_TRUE(near(body->rotation(), facing));
  EXPECT_EQ(move->moveDirection, Vec3(0, 0, 8));
  EXPECT_TRUE(flag("is_idle"));
  EXPECT_FALSE(flag("is_run"));
}

TEST_F(MoveTest, AZeroDisplacementLeavesTheFacingAsItIs) {
  body->setRotation(eulerDegrees({0, 30, 0}));
  move->speed = 0;
  axes(1, 1);
  f.frames(2);
  EXPECT_TRUE(flag("is_run"));
  EXPECT_TRUE(near(body->rotation(), eulerDegrees({0, 30, 0}), 1e-6f));
  EXPECT_TRUE(isFinite(body->rotation()));
  EXPECT_EQ(body->position(), Vec3(0));
}

TEST_F(MoveTest, SpaceJumpsWithAContinuousForceEachTimeItGoesDown) {
  const float dt = Time::fixedDeltaTime();  // one physics step a frame
  input().pushKey(Key::Space, true);
  f.frames(1, dt);
  EXPECT_TRUE(flag("is_jump"));
  // Force × step ÷ mass, at the step after the press.
  EXPECT_NEAR(rigid->velocity().y, Move_control::kJumpForce * dt / rigid->mass(), 1e-4f);
  f.frames(3, dt);
  EXPECT_TRUE(flag("is_jump"));  // until the key goes up
  input().pushKey(Key::Space, false);
  f.frames(1, dt);
  EXPECT_FALSE(flag("is_jump"));
  // In the air a new press adds the force again.
  input().pushKey(Key::Space, true);
  f.frames(1, dt);
  EXPECT_NEAR(rigid->velocity().y, 2 * Move_control::kJumpForce * dt, 1e-3f);
  input().pushKey(Key::Space, false);
  f.frames(1, dt);
  // Down and up in the same frame: the force is added, and "is_jump" ends false.
  input().pushKey(Key::Space, true);
  input().pushKey(Key::Space, false);
  f.frames(1, dt);
  EXPECT_FALSE(flag("is_jump"));
  EXPECT_NEAR(rigid->velocity().y, 3 * Move_control::kJumpForce * dt, 1e-3f);
  EXPECT_NE(f.trace().find("\"name\":\"is_jump\",\"value\":true"), std::string::npos);
}

// [SECTION] The sandbox

struct SandboxTest : ::testing::Test {
  test::EngineFixture f{false};
  std::string error;
  bool loaded = false;
  SandboxTest() {
    setUpGame(f.engine);
    loaded = f.engine.loadSceneNow(
        std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "scenes/sandbox.json", 1, &error);
    f.frames(30);  // the character settles on the floor
  }
  GameObject& find(const char* path) {
    GameObject* o = f.scene().find(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
};

TEST_F(SandboxTest, TheCharacterWalksAtAWalkingPaceAt60Fps) {
  ASSERT_TRUE(loaded) << error;
  GameObject& character = find("Character");
  const Vec3 start = character.position();
  f.engine.input().setAxis("Horizontal", 1);
  f.frames(60);
  const Vec3 walked = character.position() - start;
  // 0.025 a frame: 1.5 m in a second, towards -x, on the floor.
  // (The physics body settling on the floor nudges it by millimetres.)
  EXPECT_NEAR(walked.x, -1.5f, 0.02f);
  EXPECT_NEAR(walked.z, 0, 0.02f);
  EXPECT_NEAR(character.position().y, find("Floor").position().y, 0.05f);
  // The follower keeps its lane and stays level with the character.
  GameObject& follower = find("Follower");
  EXPECT_FLOAT_EQ(follower.position().x, 3.5f);
  EXPECT_NEAR(follower.position().z, character.position().z, 0.01f);
}

TEST_F(SandboxTest, APathCanBeSketchedOnTheFloor) {
  ASSERT_TRUE(loaded) << error;
  Camera* camera = Camera::main(f.scene());
  ASSERT_TRUE(camera);
  // Points on the floor's top, which is where the floor object stands.
  const float floor = find("Floor").position().y;
  auto at = [&](float x, float z) {
    const auto p = camera->worldToScreenPoint({x, floor, z});
    return Vec2{p->x, p->y};
  };
  f.engine.input().pushPointerDown(at(-2, -2));
  f.frames(1);
  for (int i = 1; i <= 8; ++i) {
    f.engine.input().pushPointerMove(at(-2 + 0.5f * i, -2));
    f.frames(1);
  }
  f.engine.input().pushPointerUp(at(2, -2));
  f.frames(1);
  auto* path = find("Path").getComponent<PathCreator>();
  ASSERT_EQ(path->points.size(), 9u);
  EXPECT_TRUE(near(path->points.front(), {-2, PathCreator::kPathHeight, -2}, 1e-3f));
  EXPECT_TRUE(near(path->points.back(), {2, PathCreator::kPathHeight, -2}, 1e-3f));
  EXPECT_EQ(find("Path").getComponent<LineRenderer>()->positionCount(), 9u);
}

TEST_F(SandboxTest, TheSpinnerSpinsAndTheSignFacesTheCamera) {
  ASSERT_TRUE(loaded) << error;
  GameObject& spinner = find("Spinner");
  const Quat before = spinner.rotation();
  f.frames(30);  // half a second at 180 degrees a second
  EXPECT_TRUE(near(spinner.rotation(), before * eulerDegrees({0, 90, 0}), 1e-5f));
  EXPECT_LT(glm::length(find("Sign").forward() - Camera::main(f.scene())->forward()), 1e-5f);
}

}  // namespace
}  // namespace dc
