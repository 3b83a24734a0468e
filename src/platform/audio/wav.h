// 16-bit mono PCM read from RIFF/WAVE bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dc {

struct PcmSound {
  int sampleRate = 0;
  std::vector<int16_t> samples;  // mono
};

// False, with the reason in `error` (when given), for bytes that are not a
// 16-bit mono PCM WAVE file.
bool readWav(std::span<const uint8_t> bytes, PcmSound& out, std::string* error);

}  // namespace dc
