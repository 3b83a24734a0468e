#include "wav_writer.h"

#include <string_view>

namespace dc::sfx {
namespace {

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  putU16(out, v & 0xFFFFu);
  putU16(out, v >> 16);
}

// Byte by byte: GCC 12 takes a range insert into a reserved vector for a
// write past its end (-Wstringop-overflow).
void putTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes + 1);
  putTag(out, "RIFF");
  // An odd data size would need a pad byte; 16-bit samples never make one.
  putU32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, static_cast<std::uint32_t>(rate));
  putU32(out, static_cast<std::uint32_t>(rate) * 2);  // bytes a second
  putU16(out, 2);                                     // bytes a frame
  putU16(out, 16);
  putTag(out, "data");
  putU32(out, dataBytes);
  for (std::int16_t s : samples) putU16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace dc::sfx
