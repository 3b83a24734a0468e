// The render-data components level files may name, and the per-scene
// services that keep models and poses.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "Model".
void registerRenderComponents(ComponentRegistry& registry);

// The animation poses, for every scene (models are cached by the engine).
void installRenderData(Engine& engine);

}  // namespace dc
