// The game's components, by the names level files use.
#pragma once

namespace dc {

class ComponentRegistry;

void registerGameComponents(ComponentRegistry& registry);

}  // namespace dc
