// The fonts a frame's labels use, each baked and uploaded once: the default
// face from the system's font packages, or a TrueType file inside assets/.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/font.h"
#include "render/gl_object.h"

namespace dc::gl {

class FontCache {
 public:
  struct Entry {
    std::unique_ptr<Font> font;
    Texture atlas;
    Texture distances;  // white, the distance to the glyphs in alpha
  };

  FontCache(std::filesystem::path assetsDir, std::function<void(const std::string&)> warn);
  // The font for a label's `font` field (empty: the default); null when no
  // font at all can be read (the label is then not drawn).
  const Entry* get(const std::string& relative);

 private:
  const Entry* load(const std::string& key, const std::filesystem::path& file);
  std::filesystem::path assetsDir_;
  std::function<void(const std::string&)> warn_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace dc::gl
