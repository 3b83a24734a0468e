#include "platform/physics/physics_setup.h"

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace dc {

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<Rigidbody>("Rigidbody");
  registry.add<NavMeshWalkable>("NavMeshWalkable");
  registry.add<NavMeshObstacle>("NavMeshObstacle");
  registry.add<NavMeshAgent>("NavMeshAgent");
  registry.add<Camera>("Camera");
}

void installPhysics(Engine& engine) {
  // Physics first: navigation bakes from the colliders when the scene starts.
  engine.addSystemFactory([](Scene& s) { return std::make_unique<PhysicsWorld>(s); });
  engine.addSystemFactory([](Scene& s) { return std::make_unique<Navigation>(s); });
}

}  // namespace dc
