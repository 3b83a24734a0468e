// Hooking navigation into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The service's name: components that need it give it at registration, and
// a level refusal names it.
inline constexpr const char* kNavigationService = "navigation";

// "NavMeshWalkable", "NavMeshObstacle" and "NavMeshAgent" for level files;
// all need the navigation service.
void registerNavigationComponents(ComponentRegistry& registry);

// Gives every scene the engine starts from now on a navigation service,
// which bakes (the phone build: loads) the navmesh when the scene starts.
void installNavigation(Engine& engine);

}  // namespace dc
