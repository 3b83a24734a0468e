/*
 * Each update moves the object straight to the player's y and z, without smoothing; with no player
 * it stays put.
 */
#include "camera/follow_player.h"

#include "platform/core/scene.h"

namespace dc {

void FollowPLayer::declareFields(FieldList<FollowPLayer>& f) {
  f.add("player", &FollowPLayer::player);
}

void FollowPLayer::update() {
  GameObject* target = player.get();
  if (!target) return;
  const Vec3 p = target->position();
  GameObject& self = gameObject();
  self.setPosition(Vec3{self.position().x, p.y, p.z});
}

}  // namespace dc
