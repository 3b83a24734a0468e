// An RGB picture read back from the frame, and its PNG or JPEG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

enum class ImageFormat { Png, Jpeg };

// The extensions `writeImage` takes, for messages.
inline constexpr const char* kImageExtensions = ".png, .jpg or .jpeg";

// The format a file name asks for by its extension (any case), or nullopt.
std::optional<ImageFormat> imageFormatOf(const std::filesystem::path& file);

// Writes the picture in the format its extension names. False with
// "cannot write <file>: <reason>" in `error`; no partial file is left.
bool writeImage(const Image& image, const std::filesystem::path& file, std::string* error);

}  // namespace dc
