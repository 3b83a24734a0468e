#include "render/world_scale.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "render/quad_program.h"
#include "render/render_target.h"

namespace dc::gl {

PixelSize worldSize(PixelSize picture, int maxPixels) {
  const double pixels = double(picture.width) * double(picture.height);
  if (maxPixels <= 0 || pixels <= double(maxPixels)) return picture;
  // One factor on both sides keeps the shape, and rounding down keeps
  // within the cap. The nudge keeps a factor that should be a whole part
  // (a third of a ratio-3 screen) from rounding a side a pixel short; it
  // moves a product by far less than a pixel, so the cap still holds.
  const double factor = std::sqrt(double(maxPixels) / pixels);
  const auto side = [factor](int length) {
    return std::clamp(int(std::floor(length * factor + 1e-6)), 1, length);
  };
  PixelSize world{side(picture.width), side(picture.height)};
  // A picture thinner than the factor keeps one pixel across; the other
  // side then takes what the cap allows.
  if (world.height == 1) world.width = std::min(picture.width, maxPixels);
  if (world.width == 1) world.height = std::min(picture.height, maxPixels);
  return world;
}

Picture Picture::of(const RenderTarget& target) {
  return {&target, {target.width(), target.height()}};
}

void Picture::bind() const {
  if (target) return target->bind();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.width, size.height);
}

WorldScale::WorldScale() = default;

void WorldScale::begin(const Picture& picture, int maxPixels) {
  const PixelSize world = worldSize(picture.size, maxPixels);
  scaled_ = world != picture.size;
  if (!scaled_) return picture.bind();
  resize(world);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, world.width, world.height);
}

void WorldScale::finish(const Picture& picture, const QuadProgram& quads, RenderStats& stats) {
  picture.bind();
  if (!scaled_) return;
  // A plain copy: the world's alpha is what its blending left, not a
  // coverage to blend by, and nothing lies under it to hide or test.
  const GLboolean blend = glIsEnabled(GL_BLEND), cull = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  const auto w = float(picture.size.width), h = float(picture.size.height);
  stretch_.clear();
  stretch_.begin(colour_.id(), Blend::Alpha);
  // The texture's rows start at the bottom; the screen's top is y = 0.
  stretch_.quad({0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 1}, {1, 0}, {1, 1, 1, 1});
  quads.draw(stretch_, glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f), stats);
  if (blend) glEnable(GL_BLEND);
  if (cull) glEnable(GL_CULL_FACE);
}

void WorldScale::resize(PixelSize size) {
  if (framebuffer_ && size == size_) return;
  size_ = size;
  if (!framebuffer_) {
    framebuffer_ = Framebuffer::make();
    colour_ = Texture::make();
    depth_ = Renderbuffer::make();
  }
  glBindTexture(GL_TEXTURE_2D, colour_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // Linear between the world's pixels: a stretch of a non-whole factor
  // shows no uneven blocks, and edges stay where the full-size picture has
  // them to a part of a pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.width, size.height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.id(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depth_.id());
}

}  // namespace dc::gl
