// The render-data components level files may name.
#pragma once

namespace dc {

class ComponentRegistry;

// "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "Model",
// "SpriteRenderer", "LineRenderer": data the renderer reads, needing no
// service (models are cached by the engine; poses are the animation's).
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace dc
