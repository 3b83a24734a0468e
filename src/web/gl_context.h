// The WebGL2 context on the page's canvas, made by emscripten's built-in
// GLFW (OpenGL ES 3.0, which the browser serves as WebGL2).
#pragma once

#include <memory>
#include <string>

namespace dc::web {

class GlContext {
 public:
  // Null, with the reason in `error`, when the browser has no WebGL2.
  static std::unique_ptr<GlContext> create(int width, int height, std::string* error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

 private:
  GlContext() = default;
  bool initialised_ = false;
};

}  // namespace dc::web
