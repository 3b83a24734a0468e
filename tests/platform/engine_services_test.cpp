// The engine's per-scene services: a level may place a component only where
// the service that runs it is installed, and the full set comes in one order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/animation/animation_pose.h"
#include "platform/camera/camera_setup.h"
#include "platform/camera/vcam.h"
#include "platform/core/engine_services.h"
#include "platform/core/scene_system.h"
#include "platform/hud/hud.h"
#include "platform/hud/hud_setup.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_setup.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_setup.h"
#include "platform/render_data/particle_setup.h"
#include "platform/render_data/particles.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;

struct ServiceCase {
  const char* what;
  const char* component;     // the type on the level's one object
  void (*install)(Engine&);  // the one service installed; null for none
  const char* missing;       // the service the refusal names; null: it loads
};

class ServiceCheck : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceCheck, AComponentLoadsOnlyWhereItsServiceIsInstalled) {
  const ServiceCase& c = GetParam();
  test::TempDir data, assets;
  EngineConfig config = test::testConfig(data.path());
  config.assetsDir = assets.path();
  Engine engine(config);
  if (c.install) c.install(engine);
  fs::create_directories(assets.path() / "scenes");
  std::ofstream(assets.path() / "scenes/s.json", std::ios::binary)
      << R"({"objects": [{"id": "Hero", "components": [{"type": ")" << c.component << R"("}]}]})";

  std::string error;
  const bool loaded = engine.loadSceneNow("scenes/s.json", 1, &error);
  if (!c.missing) {
    EXPECT_TRUE(loaded) << error;
    return;
  }
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, std::string("scenes/s.json: object 'Hero': ") + c.component + " needs the " +
                       c.missing + " service, which this engine does not install");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceCheck,
    ::testing::Values(
        ServiceCase{"collider_without_physics", "BoxCollider", nullptr, "physics"},
        ServiceCase{"collider_with_physics", "BoxCollider", installPhysics, nullptr},
        ServiceCase{"controller_without_physics", "CharacterController", installNavigation,
                    "physics"},
        ServiceCase{"agent_with_physics_alone", "NavMeshAgent", installPhysics, "navigation"},
        ServiceCase{"agent_with_navigation", "NavMeshAgent", installNavigation, nullptr},
        ServiceCase{"effect_with_the_hud_alone", "ParticleSystem", installHud, "particle"},
        ServiceCase{"effect_with_particles", "ParticleSystem", installParticles, nullptr},
        ServiceCase{"canvas_with_particles_alone", "Canvas", installParticles, "HUD"},
        ServiceCase{"canvas_with_the_hud", "Canvas", installHud, nullptr},
        // Refused before its controller is looked for (AnimatorLoadTest loads
        // them with poses installed).
        ServiceCase{"animator_without_poses", "Animator", nullptr, "animation-pose"},
        ServiceCase{"virtual_camera_without_its_service", "VirtualCamera", installPhysics,
                    "virtual-camera"},
        ServiceCase{"virtual_camera_with_its_service", "VirtualCamera", installVirtualCameras,
                    nullptr},
        ServiceCase{"camera_needs_none", "Camera", nullptr, nullptr},
        ServiceCase{"label_needs_none", "TextLabel", nullptr, nullptr},
        ServiceCase{"mesh_needs_none", "MeshFilter", nullptr, nullptr}),
    test::caseName);

// Each frame phase runs the systems in this order, and the traces with it.
TEST(EngineServices, EverySceneGetsEachServiceInDependencyOrder) {
  test::EngineFixture f(false);
  installEngineServices(f.engine);
  Scene& scene = f.engine.startEmptyScene();
  const auto& systems = scene.systems();
  ASSERT_EQ(systems.size(), 6u);
  EXPECT_NE(dynamic_cast<HudSystem*>(systems[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<ParticleWorld*>(systems[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<PhysicsWorld*>(systems[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<Navigation*>(systems[3].get()), nullptr);
  EXPECT_NE(dynamic_cast<AnimationPoses*>(systems[4].get()), nullptr);
  EXPECT_NE(dynamic_cast<VirtualCameraSystem*>(systems[5].get()), nullptr);
}

}  // namespace
}  // namespace dc
