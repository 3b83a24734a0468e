// The scene registry: the effect templates and exit of a level, reached by
// the hero's sequences through the single instance. When it first runs it
// remembers the level scene being played, so the next launch reopens it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace dc {

class TweenPreset;

class GameManager : public Component {
 public:
  static inline thread_local Ref<GameManager> instance;

  Template soulParticle;       // cloned where an enemy is cut
  Template lightningParticle;  // level data only
  Template explodeParticles;   // cloned at a barrel the hero touches
  Template coin;               // level data only; the coin burst has its own
  Ref<GameObject> finalPos;    // where the hero walks after a clear
  Ref<TweenPreset> door;       // the exit door's "Open"; may be empty

  static void declareFields(FieldList<GameManager>& f);

  void awake() override;
  void start() override;
};

}  // namespace dc
