#include "render/image.h"

#include <stb_image_write.h>

namespace dc {

bool writePng(const Image& image, const std::filesystem::path& file) {
  if (image.width <= 0 || image.height <= 0) return false;
  return stbi_write_png(file.c_str(), image.width, image.height, 3, image.rgb.data(),
                        image.width * 3) != 0;
}

}  // namespace dc
