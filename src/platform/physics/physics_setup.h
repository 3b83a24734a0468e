// Hooking physics, navigation and cameras into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The colliders, Rigidbody, navigation markers, NavMeshAgent and Camera, under
// the names level files use ("BoxCollider", "Rigidbody", "Camera", ...).
void registerPhysicsComponents(ComponentRegistry& registry);

// Gives every scene the engine starts from now on a physics world and a
// navigation service.
void installPhysics(Engine& engine);

}  // namespace dc
