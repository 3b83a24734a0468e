#include "web/gl_context.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace dc::web {

std::unique_ptr<GlContext> GlContext::create(int width, int height, std::string* error) {
  std::unique_ptr<GlContext> context(new GlContext);
  if (glfwInit() != GLFW_TRUE) {
    *error = "GLFW cannot start in this browser";
    return nullptr;
  }
  context->initialised_ = true;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  // The renderer draws into its own framebuffer object with depth and only
  // copies colour to the canvas.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  GLFWwindow* window = glfwCreateWindow(width, height, "dashcut", nullptr, nullptr);
  if (!window) {
    *error = "this browser has no WebGL2";
    return nullptr;
  }
  glfwMakeContextCurrent(window);
  return context;
}

GlContext::~GlContext() {
  if (initialised_) glfwTerminate();
}

}  // namespace dc::web
