/*
 * Both halves of navigation hang on one service name: the components are registered as needing it,
 * and the factory that builds a Navigation for a given scene is added under it.
 */
#include "platform/navigation/navigation_setup.h"

#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"

namespace dc {

void registerNavigationComponents(ComponentRegistry& registry) {
  registry.add<NavMeshWalkable>("NavMeshWalkable", kNavigationService);
  registry.add<NavMeshObstacle>("NavMeshObstacle", kNavigationService);
  registry.add<NavMeshAgent>("NavMeshAgent", kNavigationService);
}

void installNavigation(Engine& engine) {
  engine.addSystemFactory(kNavigationService,
                          [](Scene& s) { return std::make_unique<Navigation>(s); });
}

}  // namespace dc
