#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace dc {

namespace {

// Rays start this far inside the capsule's ends, so a wall or ceiling that
// the capsule already touches is still seen.
constexpr float kInset = 0.01f;
// Slides after the first stop: enough to run along a corner of two walls.
constexpr int kMaxSlides = 3;
// A ray passing a trigger or one of the character's own colliders goes on
// from just beyond it; past this many it gives up (a dense pile of triggers).
constexpr int kMaxSkips = 8;

bool isBelow(const GameObject* object, const GameObject& root) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

}  // namespace

void CharacterController::declareFields(FieldList<CharacterController>& f) {
  f.add("radius", &CharacterController::radius);
  f.add("height", &CharacterController::height);
  f.add("center", &CharacterController::center);
  f.add("stepOffset", &CharacterController::stepOffset);
  f.add("skinWidth", &CharacterController::skinWidth);
  f.add("collisionMask", &CharacterController::collisionMask);
}

std::string CharacterController::validateFields() {
  if (!(radius > 0) || !(height > 0)) return "radius and height must be above 0";
  if (height < 2 * radius) return "height must be at least twice the radius";
  if (!(stepOffset >= 0) || !(skinWidth >= 0))
    return "stepOffset and skinWidth must not be negative";
  return {};
}

bool CharacterController::castSolid(PhysicsWorld& world, Vec3 origin, Vec3 direction,
                                    float distance, RaycastHit* hit) const {
  float travelled = 0;
  for (int skip = 0; skip <= kMaxSkips && distance - travelled > 0; ++skip) {
    RaycastHit h;
    if (!world.raycast(Ray{origin, direction}, distance - travelled, collisionMask, &h))
      return false;
    const Collider* c = h.collider.get();
    if (c && !c->isTrigger() && !isBelow(h.object.get(), gameObject())) {
      h.distance += travelled;
      *hit = h;
      return true;
    }
    // Restart just inside what was met: a ray never hits the collider it
    // starts in, so this passes through it.
    const float step = h.distance + 1e-3f;
    origin += direction * step;
    travelled += step;
  }
  return false;
}

bool CharacterController::castSides(PhysicsWorld& world, Vec3 position, Vec3 direction,
                                    float distance, RaycastHit* hit) const {
  const float feet = position.y + feetOffset();
  const float top = feet + height - kInset;
  // The lowest ray passes over a ledge the character can step onto.
  const float low = std::min(feet + stepOffset + kInset, top);
  const float heights[] = {low, std::max(low, feet + height * 0.5f), top};
  const Vec3 axis{position.x + center.x, 0, position.z + center.z};
  bool found = false;
  for (float y : heights) {
    RaycastHit h;
    if (castSolid(world, Vec3{axis.x, y, axis.z}, direction, distance, &h) &&
        (!found || h.distance < hit->distance)) {
      *hit = h;
      found = true;
    }
  }
  return found;
}

uint32_t CharacterController::Move(Vec3 displacement) {
  flags_ = None;
  if (!isFinite(displacement)) return flags_;
  GameObject& self = gameObject();
  Vec3 position = self.position();
  PhysicsWorld* world = PhysicsWorld::of(scene());
  if (!world) {
    self.setPosition(position + displacement);
    return flags_;
  }

  // Sideways: up to the nearest wall, then along it with what is left.
  Vec3 side{displacement.x, 0, displacement.z};
  for (int slide = 0; slide <= kMaxSlides; ++slide) {
    const float length = glm::length(side);
    if (!(length > 1e-6f)) break;
    const Vec3 direction = side / length;
    RaycastHit wall;
    if (!castSides(*world, position, direction, length + radius + skinWidth, &wall)) {
      position += side;
      break;
    }
    flags_ |= Sides;
    // Stop where the gap to the wall, measured along its normal, is the
    // radius and skin; a glancing wall is taken as met at 75 degrees, which
    // stops a little early and lets the slide do the rest.
    const float facing = std::max(-glm::dot(direction, wall.normal), 0.25f);
    const float moved = std::clamp(wall.distance - (radius + skinWidth) / facing, 0.0f, length);
    position += direction * moved;
    Vec3 normal{wall.normal.x, 0, wall.normal.z};
    const float n = glm::length(normal);
    if (!(n > 1e-6f)) break;
    normal /= n;
    const Vec3 rest = direction * (length - moved);
    side = rest - normal * glm::dot(rest, normal);
  }

  const float feet = position.y + feetOffset();
  if (displacement.y > 0) {
    // Up: stop under a ceiling.
    const float top = feet + height - kInset;
    const Vec3 from{position.x + center.x, top, position.z + center.z};
    float rise = displacement.y;
    RaycastHit ceiling;
    if (castSolid(*world, from, kUp, displacement.y + skinWidth + kInset, &ceiling)) {
      rise = std::clamp(ceiling.distance - kInset - skinWidth, 0.0f, displacement.y);
      flags_ |= Above;
    }
    position.y += rise;
  } else {
    // Down or level: land on the ground under the axis, or climb a ledge
    // the sideways move walked onto.
    const float fall = -displacement.y;
    const Vec3 from{position.x + center.x, feet + stepOffset + kInset, position.z + center.z};
    RaycastHit ground;
    if (castSolid(*world, from, -kUp, stepOffset + kInset + fall + skinWidth, &ground)) {
      const float g = ground.point.y;
      if (g >= feet || feet - fall <= g + skinWidth) {
        position.y += g - feet;
        flags_ |= Below;
      } else {
        position.y -= fall;
      }
    } else {
      position.y -= fall;
    }
  }
  self.setPosition(position);
  return flags_;
}

}  // namespace dc
