// The device of headless runs and of a game with no sound card: it plays
// nothing, but keeps each voice busy for its sound's length (by the frames'
// clock), so voice limits and loops behave as on a real device.
#pragma once

#include <array>
#include <vector>

#include "platform/audio/audio_device.h"

namespace dc {

class NullAudioDevice : public AudioDevice {
 public:
  static constexpr int kMaxVoices = 64;

  int addBuffer(const PcmSound& sound) override;
  void start(int voice, int buffer, float pitch, float gain, bool loop) override;
  void stop(int voice) override;
  void setGain(int /*voice*/, float /*gain*/) override {}
  bool playing(int voice) override;
  void advance(double seconds) override;

 private:
  std::vector<double> lengths_;  // seconds per buffer
  // Seconds left per voice; negative: looping.
  std::array<double, kMaxVoices> left_{};
};

}  // namespace dc
