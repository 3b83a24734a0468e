/*
 * Pairs each render-data component class with the string that names it in level files. The string
 * is separate from the class name, so renaming a class must leave its string unchanged.
 */
#include "platform/render_data/render_setup.h"

#include "platform/core/fields.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"
#include "platform/render_data/sprite.h"

namespace dc {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshFilter>("MeshFilter");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.add<Model>("Model");
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<LineRenderer>("LineRenderer");
}

}  // namespace dc
