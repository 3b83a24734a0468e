/*
 * Registers the physics components under their level file names and installs the factory that
 * makes a PhysicsWorld for a scene.
 */
#include "platform/physics/physics_setup.h"

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace dc {

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>("BoxCollider", kPhysicsService);
  registry.add<SphereCollider>("SphereCollider", kPhysicsService);
  registry.add<CapsuleCollider>("CapsuleCollider", kPhysicsService);
  registry.add<Rigidbody>("Rigidbody", kPhysicsService);
  // Its walls and ground are found by ray casts through the world.
  registry.add<CharacterController>("CharacterController", kPhysicsService);
}

void installPhysics(Engine& engine) {
  // Must use the same service name that the components give at registration, since that name is
  // what ties them to this system.
  engine.addSystemFactory(kPhysicsService,
                          [](Scene& s) { return std::make_unique<PhysicsWorld>(s); });
}

}  // namespace dc
