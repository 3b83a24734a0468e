// A character controller: moves a character by code, stopping at walls,
// sliding along them, climbing low ledges and landing on the ground, all
// found with ray casts through the scene's physics world (physics.h).
//
// The character is an upright capsule in world units, `center` above the
// object's origin; the object's rotation and scale neither turn nor scale
// it, so a character can face any way and stay upright. It is not itself a
// collider: nothing collides with it, and it pushes nothing. What stops it
// is every solid collider on a layer of `collisionMask`, except those on its
// own object and below it; triggers never stop it.
//
// Level files: "CharacterController" with `radius` (0.5), `height` (2, caps
// included), `center` ([0, 1, 0]), `stepOffset` (0.3), `skinWidth` (0.02),
// `collisionMask` (every layer).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

struct Ray;
struct RaycastHit;
class PhysicsWorld;

class CharacterController : public Component {
 public:
  // What the last move touched; several may be set.
  enum CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

  float radius = 0.5f;
  float height = 2;
  Vec3 center{0, 1, 0};
  float stepOffset = 0.3f;  // ledges up to this high are climbed, not walls
  float skinWidth = 0.02f;  // the gap kept from what it stops at
  LayerMask collisionMask{~0u};

  static void declareFields(FieldList<CharacterController>& f);
  // Refuses a radius or height that is not positive, a height below twice
  // the radius, and a negative step or skin.
  std::string validateFields();

  // Moves the object by `displacement` (world units, applied as given, not
  // scaled by time): sideways first, stopping short of walls and sliding
  // along them (up to three slides), then up or down. Going down, or
  // standing, it lands on ground under its axis; walking onto a ledge no
  // higher than `stepOffset` lifts it on top. Without a physics world it
  // moves freely. Returns the CollisionFlags that were touched.
  uint32_t Move(Vec3 displacement);

  uint32_t collisionFlags() const { return flags_; }
  // Standing on something as of the last move.
  bool isGrounded() const { return (flags_ & Below) != 0; }

 private:
  // The nearest solid hit of a ray, skipping triggers and the character's
  // own colliders; false when there is none within `distance`.
  bool castSolid(PhysicsWorld& world, Vec3 origin, Vec3 direction, float distance,
                 RaycastHit* hit) const;
  // The nearest wall along `direction` from the side rays at a body
  // position; false when there is none within `distance` of the axis.
  bool castSides(PhysicsWorld& world, Vec3 position, Vec3 direction, float distance,
                 RaycastHit* hit) const;
  float feetOffset() const { return center.y - height * 0.5f; }

  uint32_t flags_ = None;
};

}  // namespace dc
