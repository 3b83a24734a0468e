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
  std::shared_ptr<Mesh> baked_mesh_result;  // made when the copy is, reused at every placement
  std::shared_ptr<Material> material;
  float alpha = 0;

 public:
  static void declareFields(FieldList<Trail_control>&) {}

  // At every placement: freezes the renderer's current pose into this copy
  // and restarts its fade from `alpha`. The material's "alpha" is written by
  // the next fade, not here.
  void init(float disappear_speed, Ref<SkinnedMeshRenderer> skinned_mesh_renderer, float alpha);
  // Before play: one bake gives the copy's mesh its buffers (and the renderer
  // its plan), so the placements in play bake into room already made. The
  // copy shows nothing of it until its first placement. In an engine that
  // is never drawn neither bakes: nothing would read the pose.
  void prepare(SkinnedMeshRenderer* skin);

  // The fade, each frame while the copy is shown.
  void update() override;
};

}  // namespace dc
