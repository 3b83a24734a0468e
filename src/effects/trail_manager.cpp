/*
 * Builds the whole pool once at start, then runs an endless sequence that walks it as a ring, one
 * slot per interval. A step at which the target has moved hands its slot to PlaceCopy, which moves
 * that copy and restarts its fade. From there each copy fades and hides itself, so nothing here
 * tracks which ones are showing.
 */
#include "effects/trail_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "effects/trail_control.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"

namespace dc {

namespace {
// Closer than this (1e-5 apart) the character has not moved.
constexpr float kMovedSquared = 1e-10f;
}  // namespace

void Trail_manager::declareFields(FieldList<Trail_manager>& f) {
  f.add("game_obj_target", &Trail_manager::game_obj_target);
  f.add("trail_count", &Trail_manager::trail_count);
  f.add("trail_alpha", &Trail_manager::trail_alpha);
  f.add("trail_interval_time", &Trail_manager::trail_interval_time);
  f.add("trail_disappear_speed", &Trail_manager::trail_disappear_speed);
  f.add("color_trail", &Trail_manager::color_trail);
}

void Trail_manager::start() {
  GameObject* target = game_obj_target.get();
  // Leaving here or at the missing shader means no pool and no sequence, so the sequence only runs
  // once copies_ has at least one entry.
  if (trail_count < 1 || !target) return;
  const Shader* shader = findShader("Lumaveil/trail");
  if (!shader) {
    engine().log().line("Trail_manager: no shader 'Lumaveil/trail'; no afterimages");
    return;
  }
  SkinnedMeshRenderer* skin = target->getComponent<SkinnedMeshRenderer>();
  for (int32_t i = 0; i < trail_count; ++i) MakeCopy(i, *shader, skin);
  startSequence(trail_start());
}

void Trail_manager::MakeCopy(int32_t index, const Shader& shader, SkinnedMeshRenderer* skin) {
  GameObject& copy = scene().createObject("trail" + std::to_string(index));
  copy.setParent(&gameObject());
  copy.addComponent<MeshFilter>();
  auto& renderer = copy.addComponent<MeshRenderer>();
  renderer.castShadows = false;
  // Each copy needs a material of its own: the fade writes "alpha" into it, and a shared one would
  // fade the whole trail together.
  auto material = std::make_shared<Material>(shader);
  if (skin && skin->material())
    material->setTexture("main_texture", skin->material()->mainTexture());
  material->setColor("color_fresnel_emission", color_trail);
  renderer.setMaterial(material);
  auto& control = copy.addComponent<Trail_control>();
  control.prepare(skin);
  copies_.push_back(Ref<Trail_control>(control));
  copy.setActive(false);
}

Sequence Trail_manager::trail_start() {
  // The ring moves on even when nothing is placed. With three copies it goes 0, 1, 2, then 3 wraps
  // to 0.
  for (size_t ring = 0;; ++ring) {
    // The pool was made once; a count changed since must not reach past it.
    if (ring >= size_t(std::max(trail_count, 0)) || ring >= copies_.size()) ring = 0;
    if (GameObject* target = game_obj_target.get()) {
      const Vec3 now = target->position();
      const Vec3 moved = now - v3_position_game_obj_target_before;
      if (glm::dot(moved, moved) >= kMovedSquared) PlaceCopy(ring);
      // Stored at every step, so movement is measured since the last step and not since the last
      // placement.
      v3_position_game_obj_target_before = now;
    }
    co_await wait(trail_interval_time);
  }
}

void Trail_manager::PlaceCopy(size_t index) {
  if (index >= copies_.size()) return;
  Trail_control* control = copies_[index].get();
  GameObject* target = game_obj_target.get();
  if (!control || !target) return;
  GameObject& copy = control->gameObject();
  copy.setPositionAndRotation(target->position(), target->rotation());
  // A copy that faded out is inactive and must be woken; one still fading is simply taken over.
  if (!copy.activeSelf()) copy.setActive(true);
  control->init(trail_disappear_speed,
                Ref<SkinnedMeshRenderer>(target->getComponent<SkinnedMeshRenderer>()), trail_alpha);
}

}  // namespace dc
