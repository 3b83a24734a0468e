/*
 * Keeps a colour and a depth-stencil renderbuffer of one size behind a framebuffer. resize has to
 * come first: it makes the GL objects and sets the size that bind, blitToScreen and read work
 * with. A frame is then drawn after bind and leaves either through the blit or as pixels in
 * memory.
 */
#include "render/render_target.h"

namespace dc::gl {

void RenderTarget::resize(int width, int height) {
  // A framebuffer with a zero-sized attachment is incomplete, so resize(0, 720) makes 1 x 720
  // buffers.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (framebuffer_ && width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (!framebuffer_) {
    framebuffer_ = Framebuffer::make();
    colour_ = Renderbuffer::make();
    depth_ = Renderbuffer::make();
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colour_.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depth_.id());
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, width_, height_);
}

void RenderTarget::blitToScreen(int screenWidth, int screenHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Linear filtering is allowed because the mask is colour alone; GL rejects it once depth or
  // stencil is added.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::read() const {
  Image image;
  image.width = width_;
  image.height = height_;
  std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  image.rgb.resize(size_t(width_) * size_t(height_) * 3);
  // GL's rows start at the bottom; pictures start at the top.
  for (int y = 0; y < height_; ++y) {
    // With a height of 3, y = 0 reads GL's row 2 and y = 2 its row 0. The casts come before the
    // products, so the offsets are not computed in int.
    const uint8_t* src = rgba.data() + size_t(height_ - 1 - y) * size_t(width_) * 4;
    uint8_t* dst = image.rgb.data() + size_t(y) * size_t(width_) * 3;
    for (int x = 0; x < width_; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return image;
}

}  // namespace dc::gl
