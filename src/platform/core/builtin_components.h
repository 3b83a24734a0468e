// The platform's own components that level files may name (tween presets,
// animators, colliders, renderers, ...).
#pragma once

namespace dc {

class ComponentRegistry;

void registerBuiltinComponents(ComponentRegistry& registry);

}  // namespace dc
