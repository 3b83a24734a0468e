// The afterimage trail: a fixed pool of copies of an animated character.
// Every `trail_interval_time` seconds, if the character has moved since the
// step before, the next copy in the ring takes the character's current pose
// and place and fades out from `trail_alpha` (Trail_control).
//
// The manager sits on an object of its own, not on or under the character:
// the copies are its children, placed in world space when they are used.
// The player controller drives it only through `trail_alpha` (0 makes new
// copies invisible).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
struct Shader;
class SkinnedMeshRenderer;
class Trail_control;

class Trail_manager : public Component {
 public:
  Ref<GameObject> game_obj_target;  // carries a skinned mesh renderer with a material

 private:
  Vec3 v3_position_game_obj_target_before{0};

 public:
  int32_t trail_count = 0;
  float trail_alpha = 0;
  float trail_interval_time = 0.1f;
  float trail_disappear_speed = 1;  // fade rate per second
  Color color_trail;                // the copies' emission colour

  static void declareFields(FieldList<Trail_manager>& f);

  void start() override;

 private:
  void MakeCopy(int32_t index, const Shader& shader, SkinnedMeshRenderer* skin);
  void PlaceCopy(size_t index);
  Sequence trail_start();

  // The pool in ring order, as made: a copy is found by its handle, never by
  // its place among the object's children.
  std::vector<Ref<Trail_control>> copies_;
};

}  // namespace dc
