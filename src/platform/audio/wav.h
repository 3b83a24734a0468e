// The game's sound files: RIFF/WAVE with 16-bit PCM samples, read from their
// bytes. Every file the game reads may be hostile: anything else is refused
// with a one-line reason, and nothing is read past the end of the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dc {

// Longer than any sound the game plays by far; a declared length above it is
// a broken or hostile file, not a sound (a minute of 96 kHz is 11 MB).
constexpr int kMaxSoundSeconds = 60;

// Mono or stereo 16-bit PCM, as read from a RIFF/WAVE file; stereo is mixed down to mono.
struct PcmSound {
  int sampleRate = 0;            // Hz
  std::vector<int16_t> samples;  // mono
};

// Reads a whole WAV file's bytes. False with a one-line reason in `error` for anything else:
// not RIFF/WAVE, a chunk running past the end, no fmt or data chunk, a format other than PCM
// (1) or WAVE_FORMAT_EXTENSIBLE carrying PCM, other than 16 bits, 0 or more than 2 channels,
// a sample rate outside 8000..96000, more than kMaxSoundSeconds of samples.
// Chunks other than fmt and data (LIST and the like) are skipped, an odd-sized chunk's pad
// byte too (and may be missing at the very end of the file); the first fmt and the first data
// chunk count. A stereo frame becomes the mean of its two samples, rounded towards zero.
bool readWav(std::span<const uint8_t> bytes, PcmSound& out, std::string* error);

}  // namespace dc
