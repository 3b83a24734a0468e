#include "effects/trail_control.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"
#include "platform/time/time.h"

namespace dc {

namespace {
// Below this a copy is as good as gone; it hides and waits for reuse.
constexpr float kGoneAlpha = 0.01f;
}  // namespace

void Trail_control::init(float disappear_speed, Ref<SkinnedMeshRenderer> skinned_mesh_renderer,
                         float alpha) {
  this->disappear_speed = disappear_speed;
  this->skinned_mesh_renderer = skinned_mesh_renderer;
  this->alpha = alpha;
  if (!baked_mesh_result) baked_mesh_result = std::make_shared<Mesh>();
  // Only the renderer reads the frozen pose, and the bake is most of a dash's cost.
  if (SkinnedMeshRenderer* skin = skinned_mesh_renderer.get(); skin && engine().config().drawn)
    skin->BakeMesh(*baked_mesh_result);
  if (auto* filter = gameObject().getComponent<MeshFilter>()) filter->setMesh(baked_mesh_result);
  if (auto* renderer = gameObject().getComponent<MeshRenderer>()) material = renderer->material();
}

void Trail_control::prepare(SkinnedMeshRenderer* skin) {
  if (!baked_mesh_result) baked_mesh_result = std::make_shared<Mesh>();
  // Undrawn, placements bake nothing, so there is no room to make.
  if (skin && engine().config().drawn) skin->BakeMesh(*baked_mesh_result);
}

void Trail_control::update() {
  if (!material) return;
  alpha += (0 - alpha) * std::clamp(disappear_speed * Time::deltaTime(), 0.0f, 1.0f);
  material->setFloat("alpha", alpha);
  if (alpha < kGoneAlpha) gameObject().setActive(false);
}

}  // namespace dc
