#include "render/font_cache.h"

#include <vector>

#include "platform/storage/paths.h"
#include "render/texture_cache.h"

namespace dc::gl {

namespace {

// White with the bytes in alpha: text takes its colour from the label.
Texture uploadAlpha(int size, const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> rgba(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  // Glyphs are baked near the sizes they are drawn at: plain linear filtering
  // reads them well, and mipmaps would cost a lookup more per pixel.
  return uploadRgba(size, size, rgba.data(), false, false, false);
}

}  // namespace

FontCache::FontCache(std::filesystem::path assetsDir, std::function<void(const std::string&)> warn)
    : assetsDir_(std::move(assetsDir)), warn_(std::move(warn)) {}

const FontCache::Entry* FontCache::load(const std::string& key, const std::filesystem::path& file) {
  auto& slot = entries_[key];
  if (slot) return slot->font ? slot.get() : nullptr;
  slot = std::make_unique<Entry>();
  std::string error;
  slot->font = file.empty() ? nullptr : Font::load(file, &error);
  if (!slot->font) {
    if (warn_) warn_(file.empty() ? "no TrueType font is installed; labels are not drawn" : error);
    return nullptr;
  }
  const int size = slot->font->atlasSize();
  slot->atlas = uploadAlpha(size, slot->font->atlas());
  slot->distances = uploadAlpha(size, slot->font->distances());
  return slot.get();
}

const FontCache::Entry* FontCache::get(const std::string& relative) {
  if (auto it = entries_.find(relative); it != entries_.end()) {
    if (it->second->font) return it->second.get();
    // A label's unreadable font falls back to the default face.
    return relative.empty() ? nullptr : get("");
  }
  if (relative.empty()) return load("", findDefaultFont());
  std::string error;
  auto path = resolveAsset(assetsDir_, relative, &error);
  if (!path) {
    if (warn_) warn_("font " + relative + ": " + error + "; the default font is used");
    entries_[relative] = std::make_unique<Entry>();
    return get("");
  }
  if (auto* e = load(relative, *path)) return e;
  return get("");
}

}  // namespace dc::gl
