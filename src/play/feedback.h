// What the player hears and feels at the game's moments: the game's sounds
// (assets/sounds/<name>.wav), in the order their ids are loaded, and the
// vibration patterns.
#pragma once

#include <cstdint>
#include <span>

#include "platform/audio/audio.h"

namespace dc {

class Scene;

enum class GameSound : int {
  kTap,
  kWhoosh,
  kCut,
  kCoinLand,
  kCoinPickup,
  kDoor,
  kExplosion,
  kHit,
  kSting,
  kWin,
  kFeverStart,
  kFeverLoop,
  kClick,
  kMusic,
};

// Every sound's file name, group, voice limit and whether it loops or
// outlives its scene, in GameSound's order.
std::span<const SoundEntry> gameSounds();

// Started by (and stopped with) `scene`.
Voice playSound(Scene& scene, GameSound sound, float pitch = 1);
void stopSound(Scene& scene, Voice voice);
// `steps` semitones up, at most `cap`: a pitch that rises with a combo or
// the coins of an ending and stays pleasant however long they go on.
float risingPitch(int steps, int cap);

namespace haptic {
inline constexpr int32_t kCut[] = {15};
inline constexpr int32_t kFailure[] = {60};
inline constexpr int32_t kWin[] = {30, 60, 30};
}  // namespace haptic
void vibrate(Scene& scene, std::span<const int32_t> pattern);

// The failure's sting and buzz, as a lose panel comes up.
void playFailureFeedback(Scene& scene);

}  // namespace dc
