// Hooking physics into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The service's name: components that need it give it at registration, and
// a level refusal names it.
inline constexpr const char* kPhysicsService = "physics";

// The colliders, Rigidbody and CharacterController under the names level
// files use ("BoxCollider", "Rigidbody", ...); all need the physics service.
void registerPhysicsComponents(ComponentRegistry& registry);

// Gives every scene the engine starts from now on a physics world.
void installPhysics(Engine& engine);

}  // namespace dc
