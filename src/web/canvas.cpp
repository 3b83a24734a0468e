#include "web/canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace dc::web {

namespace {

constexpr const char* kCanvas = "#canvas";

}  // namespace

bool Canvas::follow() {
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

}  // namespace dc::web
