// The framebuffer object every frame is drawn into, in the window and
// offscreen alike, so both show the same picture. The window copies it to
// the screen; the screenshot and the tests read it back.
#pragma once

#include "render/gl_object.h"
#include "render/image.h"

namespace dc::gl {

class RenderTarget {
 public:
  // Resizes (and on the first call creates) the colour and depth buffers.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  void bind() const;
  // Copies the picture to the bound default framebuffer of the window.
  void blitToScreen(int screenWidth, int screenHeight) const;
  // The picture as RGB, top row first. Blending leaves alpha below one, so
  // only the colour is kept.
  Image read() const;

 private:
  Framebuffer framebuffer_;
  Renderbuffer colour_;
  Renderbuffer depth_;
  int width_ = 0, height_ = 0;
};

}  // namespace dc::gl
