// Walks a character on the ground plane from the input axes "Horizontal" and
// "Vertical", turns it to face the way it moves, keeps the animator's
// "is_idle", "is_run" and "is_jump" in step, and jumps it with an upward
// force when the space key goes down.
//
// `speed` is a distance per frame at full axis value, not per second: the
// position moves by it every frame, so the pace grows with the frame rate
// (a walking pace at 60 fps is about 0.025).
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class Animator;
class CharacterController;
class Rigidbody;

class Move_control : public Component {
 public:
  // The upward force of a jump, in the physics world's continuous mode.
  static constexpr float kJumpForce = 220;

  Ref<Animator> animator;
  Ref<Rigidbody> rigid_body;
  float speed = 8;
  Vec3 moveDirection{0};                // the last per-frame displacement; kept while idle
  Ref<CharacterController> controller;  // the one on this object, fetched when it first runs

  static void declareFields(FieldList<Move_control>& f);

  void start() override;
  void update() override;
};

}  // namespace dc
