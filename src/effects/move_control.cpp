#include "effects/move_control.h"

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace dc {

void Move_control::declareFields(FieldList<Move_control>& f) {
  f.add("animator", &Move_control::animator);
  f.add("rigid_body", &Move_control::rigid_body);
  f.add("speed", &Move_control::speed);
  f.add("moveDirection", &Move_control::moveDirection);
  f.add("controller", &Move_control::controller, kOptional);
}

void Move_control::start() {
  controller = gameObject().getComponent<CharacterController>();
}

void Move_control::update() {
  Input& input = engine().input();
  Animator* anim = animator.get();
  const float v = input.axis("Vertical");
  const float h = input.axis("Horizontal");
  if (v == 0 && h == 0) {
    if (anim) {
      anim->setBool("is_run", false);
      anim->setBool("is_idle", true);
    }
  } else {
    if (anim) {
      anim->setBool("is_run", true);
      anim->setBool("is_idle", false);
    }
    // Both axes are inverted: positive horizontal walks towards world -x,
    // positive vertical towards world -z.
    moveDirection = Vec3{-h * speed, 0, -v * speed};
    GameObject& self = gameObject();
    self.setPosition(self.position() + moveDirection);
    // A zero displacement (speed 0) has no direction: the facing stays.
    self.setRotation(lookRotation(moveDirection, kUp, self.rotation()));
  }
  // Tested apart, idle or moving: down and up in one frame ends not jumping.
  if (input.keyDown(Key::Space)) {
    if (anim) anim->setBool("is_jump", true);
    if (Rigidbody* body = rigid_body.get())
      body->addForce(Vec3{0, kJumpForce, 0}, ForceMode::Force);
  }
  if (input.keyUp(Key::Space) && anim) anim->setBool("is_jump", false);
}

}  // namespace dc
