/*
 * Stands in for a sound card by counting down the seconds left on each voice.
 */
#include "platform/audio/null_audio_device.h"

#include <algorithm>

#include "platform/audio/wav.h"

namespace dc {

int NullAudioDevice::addBuffer(const PcmSound& sound) {
  lengths_.push_back(sound.sampleRate > 0 ? double(sound.samples.size()) / sound.sampleRate : 0);
  return int(lengths_.size()) - 1;
}

void NullAudioDevice::start(int voice, int buffer, float pitch, float /*gain*/, bool loop) {
  if (voice < 0 || voice >= kMaxVoices || buffer < 0 || size_t(buffer) >= lengths_.size()) return;
  ++started_;
  // 88200 samples at 44100 Hz last 2 seconds, or 1 at pitch 2. The floor of 0.01 keeps a zero
  // pitch from dividing by zero.
  left_[size_t(voice)] = loop ? -1 : lengths_[size_t(buffer)] / std::max(pitch, 0.01f);
}

void NullAudioDevice::stop(int voice) {
  if (voice >= 0 && voice < kMaxVoices) left_[size_t(voice)] = 0;
}

bool NullAudioDevice::playing(int voice) {
  return voice >= 0 && voice < kMaxVoices && left_[size_t(voice)] != 0;
}

void NullAudioDevice::advance(double seconds) {
  // Stopping at exactly 0 matters: a value below it would read as a loop and never end.
  for (double& left : left_)
    if (left > 0) left = std::max(0.0, left - seconds);
}

}  // namespace dc
