// An RGB picture read back from the frame, and its PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace dc {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Rows from the top of the picture down (as on screen).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3

  Rgb at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// False when the file cannot be written.
bool writePng(const Image& image, const std::filesystem::path& file);

}  // namespace dc
