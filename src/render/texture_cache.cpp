/*
 * Turns encoded images into GL textures and remembers the result, failures included. Both lookups
 * follow the same path: find or add an entry, decode to RGBA, upload, and fall back to the white
 * texture when a step fails. Embedded images are keyed by address and dropped once their owner is
 * gone, while files are keyed by their relative name and stay for the cache's life.
 */
#include "render/texture_cache.h"

#include <stb_image.h>

#include "platform/base/limits.h"
#include "platform/render_data/material.h"
#include "platform/storage/file_read.h"
#include "platform/storage/paths.h"

namespace dc::gl {

namespace {

// Owns the decoder's buffer, so the pixels are freed on every way out of a lookup, after the
// upload has read them.
struct Pixels {
  int width = 0, height = 0;
  stbi_uc* data = nullptr;
  ~Pixels() {
    if (data) stbi_image_free(data);
  }
};

// Decodes into `out`, or says why not. The size in the image's header is
// checked before decoding: a few bytes of PNG can claim a gigapixel.
std::string decode(const uint8_t* bytes, size_t size, Pixels& out) {
  if (size == 0) return "no data";
  // The decoder takes the length as an int, so a larger size must be turned away before the casts
  // below.
  if (size > size_t(INT32_MAX)) return "too large";
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, int(size), &width, &height, &channels))
    return stbi_failure_reason();
  if (width > dc::limits::kTextureSide || height > dc::limits::kTextureSide)
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, over the limit of " +
           std::to_string(dc::limits::kTextureSide) + " a side";
  // The 4 asks for RGBA whatever the file holds, which is the layout the upload expects; channels
  // receives the file's own count.
  out.data = stbi_load_from_memory(bytes, int(size), &out.width, &out.height, &channels, 4);
  return out.data ? std::string() : std::string(stbi_failure_reason());
}

}  // namespace

Texture uploadRgba(int width, int height, const uint8_t* rgba, bool nearest, bool repeat,
                   bool mipmaps) {
  Texture t = Texture::make();
  glBindTexture(GL_TEXTURE_2D, t.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter reads mipmaps, and a texture without them would count as
    // incomplete, so a plain filter must be set here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

TextureCache::TextureCache(std::filesystem::path assetsDir,
                           std::function<void(const std::string&)> warn)
    : assetsDir_(std::move(assetsDir)), warn_(std::move(warn)) {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = uploadRgba(1, 1, white, true, true, false);
}

GLuint TextureCache::get(const std::shared_ptr<const dc::Texture>& texture) {
  if (!texture) return white();
  auto [it, added] = embedded_.try_emplace(texture.get());
  Entry& e = it->second;
  // An address can be used again by a new texture after the old one is freed. The expired weak
  // pointer tells the two apart, and the entry is then filled afresh.
  if (!added && !e.source.expired()) return e.texture ? e.texture.id() : white();
  // Set before decoding, so that a failed image also counts as known: later calls give white
  // without decoding or warning again.
  e.source = texture;
  e.texture.reset();
  Pixels p;
  const std::string problem = decode(texture->encoded.data(), texture->encoded.size(), p);
  if (!problem.empty()) {
    if (warn_)
      warn_("texture '" + texture->name + "' cannot be decoded (" + problem + "); drawn white");
    return white();
  }
  // A nearest-sampled texture is a palette of flat cells: mipmaps would only
  // blend neighbouring cells at a distance (and cost a lookup per pixel).
  e.texture =
      uploadRgba(p.width, p.height, p.data, texture->nearest, texture->repeat, !texture->nearest);
  return e.texture.id();
}

GLuint TextureCache::file(const std::string& relative) {
  if (relative.empty()) return white();
  // The empty texture added here stays if loading fails, so a bad file is tried and reported once.
  auto [it, added] = files_.try_emplace(relative);
  if (!added) return it->second ? it->second.id() : white();
  std::string error;
  auto path = resolveAsset(assetsDir_, relative, &error);
  Pixels p;
  if (path) {
    const auto bytes = readFileCapped(*path, relative, dc::limits::kModelFileBytes, &error);
    if (bytes) error = decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), p);
  }
  // Covers all three failures, with the reason left in error by whichever step stopped: resolving
  // the path, reading or decoding.
  if (!p.data) {
    if (warn_) warn_("image " + relative + " cannot be read (" + error + "); drawn white");
    return white();
  }
  it->second = uploadRgba(p.width, p.height, p.data, false, false, true);
  return it->second.id();
}

// Needed beyond the reuse check in get(), which only renews an entry when its address is asked for
// again.
void TextureCache::collect() {
  std::erase_if(embedded_, [](const auto& kv) { return kv.second.source.expired(); });
}

}  // namespace dc::gl
