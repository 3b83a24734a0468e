#include "web/canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace dc::web {

namespace {

constexpr const char* kCanvas = "#canvas";

// The page's safe-area insets in CSS pixels, top, right, bottom, left, into
// four floats at `out`; zeros from a page that has no such report. Plain
// ES2017 inside: emscripten 3.1.6's JS tools reject newer syntax here.
EM_JS(void, readSafeAreaCss, (float* out), {
  var insets = Module.safeAreaInsets ? Module.safeAreaInsets() : [ 0, 0, 0, 0 ];
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Number(insets[i]) || 0;
});

}  // namespace

bool Canvas::follow() {
  // Both, always: a rotation changes the size and the insets in one frame.
  const bool resized = followSize();
  const bool insetsMoved = followSafeArea();
  return resized || insetsMoved;
}

bool Canvas::followSize() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = std::max(1, int(std::lround(cssWidth * ratio)));
  const int height = std::max(1, int(std::lround(cssHeight * ratio)));
  if (Vec2(float(width), float(height)) == pixels_) return false;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  pixels_ = Vec2(float(width), float(height));
  pixelsPerCss_ = Vec2(cssWidth > 0 ? float(width / cssWidth) : 1.0f,
                       cssHeight > 0 ? float(height / cssHeight) : 1.0f);
  return true;
}

bool Canvas::followSafeArea() {
  float css[4] = {0, 0, 0, 0};
  readSafeAreaCss(css);
  const ScreenInsets insets{css[0] * pixelsPerCss_.y, css[1] * pixelsPerCss_.x,
                            css[2] * pixelsPerCss_.y, css[3] * pixelsPerCss_.x};
  if (insets == safeArea_) return false;
  safeArea_ = insets;
  return true;
}

}  // namespace dc::web
