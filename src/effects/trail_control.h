// One afterimage copy of the trail pool: a frozen pose of the character in a
// mesh and material of its own, fading each frame until it hides itself for
// reuse.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class Material;
class SkinnedMeshRenderer;
struct Mesh;

class Trail_control : public Component {
 private:
  float disappear_speed = 0;

 public:
  Ref<SkinnedMeshRenderer> skinned_mesh_renderer;  // whose pose is frozen

 private:
  std::shared_ptr<Mesh> baked_mesh_result;  // made at the first placement, reused after
  std::shared_ptr<Material> material;
  float alpha = 0;

 public:
  static void declareFields(FieldList<Trail_control>&) {}

  // At every placement: freezes the renderer's current pose into this copy
  // and restarts its fade from `alpha`. The material's "alpha" is written by
  // the next fade, not here.
  void init(float disappear_speed, Ref<SkinnedMeshRenderer> skinned_mesh_renderer, float alpha);

  // The fade, each frame while the copy is shown.
  void update() override;
};

}  // namespace dc
