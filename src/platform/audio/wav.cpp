/*
 * Checks the twelve-byte RIFF/WAVE header, then walks the chunks until a data chunk yields the
 * samples. The format chunk has to come before it, since its checks settle how the bytes are read
 * and its rate goes into the result. The output is written only once the data chunk is reached, so
 * a failed read leaves it untouched.
 */
#include "platform/audio/wav.h"

#include <cstring>

namespace dc {

namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool readWav(std::span<const uint8_t> bytes, PcmSound& out, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail(error, "not a RIFF/WAVE file");
  bool haveFormat = false;
  int rate = 0;
  // Chunks are walked by their declared sizes, each checked against what is
  // left, so a lying size ends the walk rather than reading past the end.
  size_t at = 12;
  // Here at never exceeds the size, so the subtraction cannot wrap.
  while (bytes.size() - at >= 8) {
    const uint8_t* head = bytes.data() + at;
    const uint32_t size = le32(head + 4);
    at += 8;
    if (size > bytes.size() - at) return fail(error, "a chunk runs past the end of the file");
    const uint8_t* body = bytes.data() + at;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (size < 16) return fail(error, "the format chunk is too short");
      const uint16_t format = le16(body);
      if (format != 1 && format != 0xFFFE) return fail(error, "not PCM");
      if (le16(body + 2) != 1) return fail(error, "not mono");
      if (le16(body + 14) != 16) return fail(error, "not 16-bit");
      // A rate too large for int turns negative and fails the lower bound.
      rate = int(le32(body + 4));
      if (rate < 1000 || rate > 192000) return fail(error, "the sample rate is out of range");
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) return fail(error, "the data comes before the format");
      out.sampleRate = rate;
      // An odd last byte is dropped: a size of 5 gives 2 samples.
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = int16_t(le16(body + 2 * i));
      return true;
    }
    at += size + (size & 1);  // chunks are padded to an even size
    // When the last chunk is odd and its padding byte is absent, at lands one past the end.
    if (at > bytes.size()) break;
  }
  return fail(error, "no data chunk");
}

}  // namespace dc
