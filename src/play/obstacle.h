// The failure sequence of an obstacle, and the failure steps that a barrel's
// explosion shares with it.
//
// A failure stops the hero where it is (every tween on it killed, so a dash
// under way ends without its completion), knocks it back in a short jump,
// freezes its pose and drops its sword; after a moment of slow motion the
// lose panel shows and the failure is reported. The obstacle itself stays.
//
// The contact handler clears `canPlay` and starts it on the hero's own
// controller, so the first step runs inside the handler:
//   canPlay = false;
//   startSequence(Obstacle(*this, other.gameObject()));
#pragma once

#include "platform/time/sequence.h"

namespace dc {

class GameObject;
class TapController;

// `other` (the touched obstacle) is not used; only the first step, which runs
// inside the call, reads `hero`.
Sequence Obstacle(TapController& hero, GameObject& other);

// ---- steps shared by the two failure sequences, in the order they run

// Play and the win are off for this attempt; every tween on the hero stops
// where it is, without completing. Running out of moves stops the hero the
// same way, with no knock-back or slow motion after it.
void StopHero(TapController& hero);
// Hides the hero's trails, jumps it 2 up and 2 back (along its parent's z)
// in 0.2 s, freezes its pose and lets its sword go.
void KnockBack(TapController& hero);
// Sets the game's time scale, and the fixed physics step with it.
void SetTimeScale(float scale);
// Normal speed again, the failure reported, the lose panel shown.
void ShowLosePanel();

// Seconds of scaled game time between the knock-back and the slow motion,
// and of the slow motion (about 3.3 s of real time at 0.3).
inline constexpr float kFailurePause = 0.01f;
inline constexpr float kFailureSlowMotion = 1;
inline constexpr float kFailureTimeScale = 0.3f;

}  // namespace dc
