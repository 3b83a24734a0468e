// The platform's own components that level files may name (tween presets,
// animators, colliders, renderers, ...), each registered by its concern.
// Every engine knows them all, so a level naming one whose service the engine
// does not install is refused with that reason, not as an unknown type.
#pragma once

namespace dc {

class ComponentRegistry;

void registerBuiltinComponents(ComponentRegistry& registry);

}  // namespace dc
