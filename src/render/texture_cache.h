// Textures on the GPU: images embedded in models (decoded here, once) and
// image files named by level data inside assets/. A texture that cannot be
// decoded draws as plain white, with one log line, rather than stopping the
// frame.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/gl_object.h"

namespace dc {
struct Texture;
}

namespace dc::gl {

// A texture from RGBA pixels, top row first.
Texture uploadRgba(int width, int height, const uint8_t* rgba, bool nearest, bool repeat,
                   bool mipmaps);

class TextureCache {
 public:
  TextureCache(std::filesystem::path assetsDir, std::function<void(const std::string&)> warn);

  // 1 × 1 white: what an untextured surface samples.
  GLuint white() const { return white_.id(); }
  GLuint get(const std::shared_ptr<const dc::Texture>& texture);
  // An image file inside the assets folder; empty names give white.
  GLuint file(const std::string& relative);
  // Forgets model textures nobody holds any more (once a frame).
  void collect();

 private:
  struct Entry {
    std::weak_ptr<const dc::Texture> source;
    Texture texture;
  };
  std::filesystem::path assetsDir_;
  std::function<void(const std::string&)> warn_;
  Texture white_;
  std::unordered_map<const dc::Texture*, Entry> embedded_;
  std::unordered_map<std::string, Texture> files_;
};

}  // namespace dc::gl
