#include "platform/render_data/render_setup.h"

#include "platform/animation/animation_pose.h"
#include "platform/core/fields.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"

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
