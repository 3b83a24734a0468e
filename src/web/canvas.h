// The page's canvas: it fills the screen (the page's style sizes it in CSS
// pixels), and its drawing buffer follows that size at the device's pixel
// ratio, through resizes and rotations. The page also reports the screen's
// safe area (what a notch or a rounded corner leaves), which the HUD keeps to.
#pragma once

#include "platform/base/math.h"
#include "platform/base/screen_insets.h"

namespace dc::web {

class Canvas {
 public:
  // Matches the drawing buffer to the canvas's CSS size and reads the safe
  // area again; true when either changed. Read once per frame: a rotation is
  // a resize, and moves the notch.
  bool follow();
  // The drawing buffer, in pixels.
  Vec2 pixels() const { return pixels_; }
  // Drawing-buffer pixels per CSS pixel, along each axis.
  Vec2 pixelsPerCss() const { return pixelsPerCss_; }
  // The safe-area insets, in drawing-buffer pixels.
  ScreenInsets safeArea() const { return safeArea_; }

 private:
  bool followSize();
  bool followSafeArea();

  Vec2 pixels_{0};
  Vec2 pixelsPerCss_{1};
  ScreenInsets safeArea_;
};

}  // namespace dc::web
