#include <gtest/gtest.h>

#include <cmath>

#include "app/input_script.h"
#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

struct CameraTest : ::testing::Test {
  test::EngineFixture f{true, true};
  Scene& scene() { return f.scene(); }

  // A camera above and behind the origin, looking down at it, as the game's is.
  Camera& camera(const char* name = "cam", const char* tag = "MainCamera") {
    GameObject& o = scene().createObject(name);
    o.setTag(tag);
    o.setPosition({0, 10, -12});
    o.lookAt({0, 0, 0});
    return o.addComponent<Camera>();
  }
};

TEST_F(CameraTest, MainPrefersAnEnabledTaggedCameraElseTakesTheFirst) {
  EXPECT_EQ(Camera::main(scene()), nullptr);
  Camera& plain = camera("plain", "Untagged");
  EXPECT_EQ(Camera::main(scene()), &plain);
  Camera& tagged = camera("tagged");
  EXPECT_EQ(Camera::main(scene()), &tagged);
  tagged.setEnabled(false);
  EXPECT_EQ(Camera::main(scene()), &plain);
  tagged.setEnabled(true);
  tagged.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(scene()), &plain);
  tagged.gameObject().setActive(true);
  scene().destroy(tagged.gameObject());
  EXPECT_EQ(Camera::main(scene()), &plain);
}

TEST_F(CameraTest, TheCentreRayRunsAlongForward) {
  Camera& cam = camera();
  const Vec2 size = f.engine.screenSize();
  const Ray ray = cam.screenPointToRay(size * 0.5f);
  EXPECT_NEAR(glm::dot(ray.direction, cam.forward()), 1, 1e-6f);
  EXPECT_NEAR(glm::length(ray.origin - cam.gameObject().position()), cam.nearClipPlane(), 1e-5f);
}

TEST_F(CameraTest, ScreenPointsAndRaysAreInverse) {
  Camera& cam = camera();
  cam.setFieldOfView(50);
  const Vec2 size = f.engine.screenSize();
  // Pixel rows grow downwards: a point at the top of the screen is farther
  // along the ground than one at the bottom.
  const Ray top = cam.screenPointToRay({size.x / 2, 0});
  const Ray bottom = cam.screenPointToRay({size.x / 2, size.y});
  EXPECT_GT(top.direction.y, bottom.direction.y);
  for (Vec2 p : {Vec2{0, 0}, Vec2{size.x, size.y}, Vec2{100, 1700}, Vec2{size.x * 0.5f, 300}}) {
    const Ray ray = cam.screenPointToRay(p);
    const auto back = cam.worldToScreenPoint(ray.at(25));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, p.x, 0.05f);
    EXPECT_NEAR(back->y, p.y, 0.05f);
  }
  // Behind the camera there is no screen point.
  EXPECT_FALSE(cam.worldToScreenPoint(cam.gameObject().position() - cam.forward()));
}

// Half-angles of the view through the screen's left edge and its top edge.
struct EdgeAngles {
  float horizontal, vertical;
};
EdgeAngles edgeAngles(const Camera& cam, Vec2 size) {
  const Ray left = cam.screenPointToRay({0, size.y / 2});
  const Ray top = cam.screenPointToRay({size.x / 2, 0});
  return {std::acos(glm::dot(left.direction, cam.forward())),
          std::acos(glm::dot(top.direction, cam.forward()))};
}

// At 9:16 and wider the vertical view is the field of view; narrower screens
// keep the 9:16 horizontal view, so a level's sides never leave the screen.
TEST_F(CameraTest, TheProjectionKeepsTheDesignWidthOnNarrowScreens) {
  Camera& cam = camera();
  cam.setFieldOfView(50);
  const float tanHalf = std::tan(glm::radians(25.0f));
  const float designHorizontal = std::atan(tanHalf * 9 / 16);
  struct Case {
    Vec2 size;
    float horizontal, vertical;  // expected half-angles, radians
  };
  const Case cases[] = {
      {{1080, 1920}, designHorizontal, glm::radians(25.0f)},
      {{390, 844}, designHorizontal, std::atan(tanHalf * (9.0f / 16) / (390.0f / 844))},
      {{1080, 2520}, designHorizontal, std::atan(tanHalf * (9.0f / 16) / (1080.0f / 2520))},
      {{1536, 2048}, std::atan(tanHalf * 1536 / 2048), glm::radians(25.0f)},
      {{1280, 720}, std::atan(tanHalf * 1280 / 720), glm::radians(25.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
    f.engine.setScreenSize(c.size);
    EXPECT_FLOAT_EQ(cam.aspect(), c.size.x / c.size.y);
    const EdgeAngles angles = edgeAngles(cam, c.size);
    EXPECT_NEAR(angles.horizontal, c.horizontal, 1e-4f);
    EXPECT_NEAR(angles.vertical, c.vertical, 1e-4f);
    // The game's zoom stays what it wrote; only the projection widens.
    EXPECT_EQ(cam.fieldOfView(), 50);
    const auto back = cam.worldToScreenPoint(cam.screenPointToRay({0, c.size.y}).at(20));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 0, 0.05f);
    EXPECT_NEAR(back->y, c.size.y, 0.05f);
  }
}

// A world-point tap of an input script goes through the main camera to a
// screen point, then back through the camera's ray and a physics ray cast onto
// the ground collider under it, as a finger's tap does.
TEST_F(CameraTest, AScriptedWorldTapRaycastsOntoTheGroundUnderIt) {
  camera();
  GameObject& ground = scene().createObject("ground");
  ground.setTag("Ground");
  ground.setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({40, 1, 40});
  GameObject& crate = scene().createObject("crate");
  crate.setPosition({-6, 0.5f, 2});
  crate.addComponent<BoxCollider>();

  InputScript script;
  std::string error;
  ASSERT_TRUE(
      parseInputScript(R"([{"frame": 1, "tapWorld": [3, 0, 5]}])", "tap.json", script, &error))
      << error;
  InputPlayer player(std::move(script));
  player.worldToScreen = [this](Vec3 p) { return worldToScreenPoint(f.engine, p); };
  std::vector<std::string> warnings;
  player.warn = [&](const std::string& w) { warnings.push_back(w); };
  const double dt = player.prepareFrame(1, 0, 1.0 / 60, f.engine.input());
  f.engine.runFrame(dt);
  ASSERT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_TRUE(f.engine.input().pressBegan());

  Camera* cam = Camera::main(scene());
  ASSERT_NE(cam, nullptr);
  const Ray ray = cam->screenPointToRay(f.engine.input().pointerPosition());
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(scene())->raycast(ray, 1000, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.collider->gameObject().tag(), "Ground");
  EXPECT_NEAR(hit.point.x, 3, 0.01f);
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.point.z, 5, 0.01f);
}

// The same through a level file, as `dashcut sim` plays one: the level's
// camera, colliders and agent come from their declared fields.
TEST(CameraLevelTest, AWorldTapOnALoadedLevelHitsTheColliderUnderIt) {
  test::EngineFixture f{false, true};
  std::string error;
  ASSERT_TRUE(f.engine.loadSceneNow(DASHCUT_TEST_DATA "/physics/arena.json", 1, &error)) << error;
  f.frames(1);
  Scene& scene = f.scene();
  Camera* cam = Camera::main(scene);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView(), 50);
  struct Case {
    Vec3 world;
    const char* tag;
  };
  for (const Case& c : {Case{{-6, 0, 4}, "Ground"}, Case{{4, 1, 3}, "Enemy"}}) {
    const auto screen = worldToScreenPoint(f.engine, c.world);
    ASSERT_TRUE(screen);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::of(scene)->raycast(cam->screenPointToRay(*screen), 1000,
                                                 LayerMask{~0u}, &hit));
    EXPECT_EQ(hit.object->tag(), c.tag);
    if (c.tag == std::string("Ground")) {
      EXPECT_NEAR(glm::length(hit.point - c.world), 0, 0.01f);
    }
  }
  // The level's agent is held disabled until code enables it.
  GameObject* hero = scene.find("Hero");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->getComponent<NavMeshAgent>(), nullptr);
  EXPECT_FALSE(hero->getComponent<NavMeshAgent>()->enabled());
  // And the navmesh was baked as the level started.
  ASSERT_NE(Navigation::of(scene)->navMesh(), nullptr);
}

TEST_F(CameraTest, WatchedFieldOfViewReadsTheObjectsCamera) {
  Camera& cam = camera();
  cam.setFieldOfView(47);
  EXPECT_EQ(watchedFieldOfView(cam.gameObject()), std::optional<double>(47));
  GameObject& other = scene().createObject("other");
  EXPECT_FALSE(watchedFieldOfView(other));
}

}  // namespace
}  // namespace dc
