#include "play/feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/haptics.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

namespace {

// Coins come five to an enemy: a few voices of each coin sound are as loud
// as they get, and more would only take the cuts' voices. The jingles and a
// button's click finish across the scene change they lead to.
constexpr SoundEntry kSounds[] = {
    {"tap", AudioGroup::effects, 2, false, false, 0.8f},
    {"whoosh", AudioGroup::effects, 2, false, false, 0.9f},
    {"cut", AudioGroup::effects, 4, false, false, 1},
    {"coin_land", AudioGroup::effects, 3, false, false, 0.6f},
    {"coin_pickup", AudioGroup::effects, 3, false, false, 0.7f},
    {"door", AudioGroup::effects, 1, false, false, 1},
    {"explosion", AudioGroup::effects, 1, false, false, 1},
    {"hit", AudioGroup::effects, 1, false, false, 1},
    {"sting", AudioGroup::music, 1, false, true, 1},
    {"win", AudioGroup::music, 1, false, true, 1},
    {"fever_start", AudioGroup::effects, 1, false, false, 1},
    {"fever_loop", AudioGroup::music, 1, true, false, 0.7f},
    {"click", AudioGroup::effects, 2, false, true, 0.8f},
    // Under everything else, so the cuts and coins stay in front.
    {"music", AudioGroup::music, 1, true, false, 0.35f},
};
static_assert(std::size(kSounds) == size_t(GameSound::kMusic) + 1);

}  // namespace

std::span<const SoundEntry> gameSounds() {
  return kSounds;
}

Voice playSound(Scene& scene, GameSound sound, float pitch) {
  return scene.engine().audio().play(Audio::SoundId(sound), &scene, pitch);
}

void stopSound(Scene& scene, Voice voice) {
  scene.engine().audio().stop(voice);
}

float risingPitch(int steps, int cap) {
  return float(std::exp2(std::clamp(steps, 0, cap) / 12.0));
}

void vibrate(Scene& scene, std::span<const int32_t> pattern) {
  scene.engine().haptics().vibrate(pattern);
}

void playFailureFeedback(Scene& scene) {
  playSound(scene, GameSound::kSting);
  vibrate(scene, haptic::kFailure);
}

}  // namespace dc
