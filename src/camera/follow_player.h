// Keeps its object level with the player and at the player's depth while it
// keeps its own x: a companion that runs alongside on its own lane.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;

class FollowPLayer : public Component {
 public:
  Ref<GameObject> player;

  static void declareFields(FieldList<FollowPLayer>& f);

  void update() override;
};

}  // namespace dc
