// An OpenGL 3.3 core context with no window and no display server: EGL on
// Mesa's surfaceless platform. The offscreen screenshot and the tests draw
// through it into a framebuffer object, the same kind the window draws into.
#pragma once

#include <memory>
#include <string>

namespace dc::gl {

class EglContext {
 public:
  // Makes the context and makes it current on this thread. Null, with the
  // reason in `error`, where EGL or its surfaceless platform is missing.
  static std::unique_ptr<EglContext> create(std::string* error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  void makeCurrent();
  // GL_RENDERER of the context, for logs and benchmark labels.
  const std::string& renderer() const { return renderer_; }

 private:
  EglContext() = default;
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  std::string renderer_;
};

}  // namespace dc::gl
