/*
 * Adds the mesh, skinned mesh and model components to a registry under their level-file names, and
 * separately passes the engine to the animation code to install poses.
 */
#include "platform/render_setup.h"

#include "platform/animation_pose.h"
#include "platform/fields.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/skinned_mesh.h"

namespace dc {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshFilter>("MeshFilter");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.add<Model>("Model");
}

void installRenderData(Engine& engine) {
  installAnimationPoses(engine);
}

}  // namespace dc
