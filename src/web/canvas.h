// The page's canvas: it fills the screen (the page's style sizes it in CSS
// pixels), and its drawing buffer follows that size at the device's pixel
// ratio, through resizes and rotations.
#pragma once

#include "platform/base/math.h"

namespace dc::web {

class Canvas {
 public:
  // Matches the drawing buffer to the canvas's CSS size; true when it
  // changed. Read once per frame: a rotation is a resize.
  bool follow();
  // The drawing buffer, in pixels.
  Vec2 pixels() const { return pixels_; }
  // Drawing-buffer pixels per CSS pixel, along each axis.
  Vec2 pixelsPerCss() const { return pixelsPerCss_; }

 private:
  Vec2 pixels_{0};
  Vec2 pixelsPerCss_{1};
};

}  // namespace dc::web
