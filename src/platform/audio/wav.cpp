#include "platform/audio/wav.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace dc {
namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (the format tag, 1):
// 00000001-0000-0010-8000-00aa00389b71 as stored.
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool isTag(const uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

// A chunk id for a message: quoted when it is printable, otherwise in hex.
std::string tagName(const uint8_t* p) {
  bool printable = true;
  for (int i = 0; i < 4; ++i) printable = printable && p[i] >= 0x20 && p[i] <= 0x7E;
  char text[11];
  if (printable) {
    text[0] = '\'';
    std::memcpy(text + 1, p, 4);
    text[5] = '\'';
    return std::string(text, 6);
  }
  static const char kHex[] = "0123456789abcdef";
  text[0] = '0';
  text[1] = 'x';
  for (int k = 0; k < 4; ++k) {
    text[2 + 2 * k] = kHex[p[k] >> 4];
    text[3 + 2 * k] = kHex[p[k] & 15];
  }
  return std::string(text, 10);
}

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

bool readFormat(std::span<const uint8_t> body, Format& f, std::string* error) {
  if (body.size() < 16) {
    return fail(error, "'fmt ' chunk of " + std::to_string(body.size()) + " bytes, under 16");
  }
  const uint8_t* p = body.data();
  f.tag = le16(p);
  f.channels = le16(p + 2);
  f.rate = le32(p + 4);
  f.blockAlign = le16(p + 12);
  f.bits = le16(p + 14);
  if (f.tag == kFormatExtensible) {
    // cbSize (2), valid bits (2), channel mask (4), then the sub-format GUID.
    if (body.size() < 40 || le16(p + 16) < 22) {
      return fail(error, "WAVE_FORMAT_EXTENSIBLE 'fmt ' chunk too short for its sub-format");
    }
    const uint16_t sub = le16(p + 24);
    if (sub != kFormatPcm || std::memcmp(p + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0) {
      return fail(error, "WAVE_FORMAT_EXTENSIBLE with a sub-format other than PCM");
    }
  } else if (f.tag != kFormatPcm) {
    return fail(error, "format " + std::to_string(f.tag) + " is not PCM (1)");
  }
  if (f.bits != 16) {
    return fail(error, std::to_string(f.bits) + " bits a sample; only 16-bit sound is read");
  }
  if (f.channels < 1 || f.channels > 2) {
    return fail(error, std::to_string(f.channels) + " channels; only mono and stereo are read");
  }
  if (f.rate < kMinRate || f.rate > kMaxRate) {
    return fail(error, "sample rate " + std::to_string(f.rate) + " Hz outside " +
                           std::to_string(kMinRate) + ".." + std::to_string(kMaxRate));
  }
  if (f.blockAlign != f.channels * 2) {
    return fail(error, "block align " + std::to_string(f.blockAlign) + " for " +
                           std::to_string(f.channels) + " 16-bit channel(s), not " +
                           std::to_string(f.channels * 2));
  }
  return true;
}

}  // namespace

bool readWav(std::span<const uint8_t> bytes, PcmSound& out, std::string* error) {
  if (bytes.size() < 12 || !isTag(bytes.data(), "RIFF") || !isTag(bytes.data() + 8, "WAVE")) {
    return fail(error, "not a RIFF/WAVE file");
  }
  // The RIFF chunk bounds the walk; bytes after it are not the sound's.
  const uint64_t riffEnd = 8 + static_cast<uint64_t>(le32(bytes.data() + 4));
  if (riffEnd > bytes.size()) {
    return fail(error, "RIFF chunk of " + std::to_string(riffEnd - 8) + " bytes runs past the " +
                           std::to_string(bytes.size()) + "-byte file");
  }
  const std::size_t end = static_cast<std::size_t>(riffEnd);

  std::span<const uint8_t> fmtBody, dataBody;
  bool haveFmt = false, haveData = false;
  std::size_t at = 12;
  while (at < end) {
    if (end - at < 8) {
      return fail(error, "a chunk header cut short at byte " + std::to_string(at));
    }
    const uint8_t* header = bytes.data() + at;
    const uint64_t size = le32(header + 4);
    if (size > end - at - 8) {
      return fail(error, tagName(header) + " chunk of " + std::to_string(size) + " bytes at byte " +
                             std::to_string(at) + " runs past the end");
    }
    const std::span<const uint8_t> body = bytes.subspan(at + 8, static_cast<std::size_t>(size));
    if (!haveFmt && isTag(header, "fmt ")) {
      fmtBody = body;
      haveFmt = true;
    } else if (!haveData && isTag(header, "data")) {
      dataBody = body;
      haveData = true;
    }
    // The pad byte after an odd-sized chunk; some writers leave it out of the
    // last chunk, which the end of the file then bounds.
    at += 8 + static_cast<std::size_t>(size);
    if (size % 2 == 1 && at < end) ++at;
  }
  if (!haveFmt) return fail(error, "no 'fmt ' chunk");
  if (!haveData) return fail(error, "no 'data' chunk");

  Format format;
  if (!readFormat(fmtBody, format, error)) return false;
  if (dataBody.size() % format.blockAlign != 0) {
    return fail(error, "'data' chunk of " + std::to_string(dataBody.size()) +
                           " bytes is not a whole number of " + std::to_string(format.blockAlign) +
                           "-byte frames");
  }
  const std::size_t frames = dataBody.size() / format.blockAlign;
  if (frames == 0) return fail(error, "'data' chunk holds no samples");
  if (frames > static_cast<std::size_t>(kMaxSoundSeconds) * format.rate) {
    return fail(error, "more than " + std::to_string(kMaxSoundSeconds) + " s of samples (" +
                           std::to_string(frames) + " frames at " + std::to_string(format.rate) +
                           " Hz)");
  }

  out.sampleRate = static_cast<int>(format.rate);
  out.samples.resize(frames);
  const uint8_t* p = dataBody.data();
  for (std::size_t i = 0; i < frames; ++i, p += format.blockAlign) {
    const int left = static_cast<int16_t>(le16(p));
    if (format.channels == 1) {
      out.samples[i] = static_cast<int16_t>(left);
    } else {
      const int right = static_cast<int16_t>(le16(p + 2));
      out.samples[i] = static_cast<int16_t>((left + right) / 2);
    }
  }
  return true;
}

}  // namespace dc
