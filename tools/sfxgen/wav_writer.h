// 16-bit mono PCM WAV: the canonical 44-byte header and the samples.
#pragma once

#include <cstdint>
#include <vector>

namespace dc::sfx {

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate);

}  // namespace dc::sfx
