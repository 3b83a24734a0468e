// The failure sequence of a barrel: the obstacle's failure (obstacle.h), and
// in its first step the barrel explodes: the explosion effect is cloned where
// it stood and the object holding the touched collider is destroyed.
//
// The contact handler clears `canPlay` and starts it on the hero's own
// controller with the touched collider's object, so the first step runs
// inside the handler:
//   canPlay = false;
//   startSequence(Explosion(*this, other.gameObject()));
#pragma once

#include "platform/time/sequence.h"

namespace dc {

class GameObject;
class TapController;

// Only the first step, which runs inside the call, reads `hero` and `other`.
Sequence Explosion(TapController& hero, GameObject& other);

// Clones the level's explosion effect at the barrel and destroys the barrel.
void Explode(GameObject& barrel);

}  // namespace dc
