/*
 * Builds a whole PNG in memory. Both public encoders go through encodePng, which writes the
 * header, gathers the filtered rows into one buffer, wraps it in a zlib stream of stored blocks
 * and frames each part as a chunk. adler32 guards the raw rows inside that stream, crc32 each
 * chunk around it.
 */
#include "png_writer.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace dc::art {
namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    // Reducing after each byte keeps both sums below 65521, so neither can overflow and each fits
    // its 16-bit half of the result.
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& body) {
  putU32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  // The CRC spans the type and the body but not the length, hence the start at `typeAt`.
  putU32(out, crc32(&out[typeAt], out.size() - typeAt));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out{0x78, 0x01};
  constexpr std::size_t kMaxBlock = 65535;
  std::size_t at = 0;
  // The body runs before the test, so empty input still yields one final block of length zero. A
  // 128 × 128 RGBA image gives 128 × 513 = 65664 bytes: a block of 65535, then a last one of 129.
  do {
    const std::size_t n = std::min(kMaxBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    // The block length and its complement go low byte first, unlike the big-endian numbers putU32
    // writes.
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  putU32(out, adler32(raw));
  return out;
}

}  // namespace

namespace {

// `pixels` must hold at least width × height × channels bytes, and `channels` must agree with
// `colourType`: 3 with 2, 4 with 6.
std::vector<std::uint8_t> encodePng(int width, int height, int channels, std::uint8_t colourType,
                                    const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  putU32(header, static_cast<std::uint32_t>(width));
  putU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits a channel, no interlace
  putChunk(out, "IHDR", header);

  // Every row is prefixed with filter type 0 (none).
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  putChunk(out, "IDAT", zlibStored(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePngRgb(int width, int height,
                                       const std::vector<std::uint8_t>& rgb) {
  return encodePng(width, height, 3, 2, rgb);
}

std::vector<std::uint8_t> encodePngRgba(int width, int height,
                                        const std::vector<std::uint8_t>& rgba) {
  return encodePng(width, height, 4, 6, rgba);
}

}  // namespace dc::art
