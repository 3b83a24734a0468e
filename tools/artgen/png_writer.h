// A minimal PNG encoder for the palette texture and the HUD's coin icon. It stores the image with
// uncompressed deflate blocks: the palette is a few kilobytes, and leaving
// compression out makes the bytes depend on nothing but the pixels, so the
// models stay identical whatever zlib or stb version a machine has.
#pragma once

#include <cstdint>
#include <vector>

namespace dc::art {

// `rgb` holds height rows of width × 3 bytes, top row first.
std::vector<std::uint8_t> encodePngRgb(int width, int height, const std::vector<std::uint8_t>& rgb);
// The same with a fourth byte of coverage per pixel (not premultiplied).
std::vector<std::uint8_t> encodePngRgba(int width, int height,
                                        const std::vector<std::uint8_t>& rgba);

}  // namespace dc::art
