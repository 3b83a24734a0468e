// The bytes as a sound file, read as the audio service reads one. What the
// reader accepts it promises to be a playable sound: a sample rate in range,
// no more than the longest sound allowed, and no more samples than the bytes
// could hold; a refusal has a one-line reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dc::PcmSound sound;
  std::string error;
  if (!dc::readWav(std::span<const uint8_t>(data, size), sound, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) {
      std::fprintf(stderr, "wav: refused without a one-line reason: '%s'\n", error.c_str());
      std::abort();
    }
    return 0;
  }
  const size_t limit = size_t(dc::kMaxSoundSeconds) * size_t(sound.sampleRate);
  if (sound.sampleRate < 8000 || sound.sampleRate > 96000 || sound.samples.empty() ||
      sound.samples.size() > limit || sound.samples.size() > size / 2) {
    std::fprintf(stderr, "wav: accepted %zu samples at %d Hz from %zu bytes\n",
                 sound.samples.size(), sound.sampleRate, size);
    std::abort();
  }
  return 0;
}
