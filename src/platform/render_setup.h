// The render-data components level files may name, and the per-scene
// services that keep models and poses.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "Model".
void registerRenderComponents(ComponentRegistry& registry);

// The engine's model cache and the animation poses, for every scene.
void installRenderData(Engine& engine);

}  // namespace dc
