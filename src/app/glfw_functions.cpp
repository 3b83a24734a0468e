/*
 * Fills a table of GLFW function pointers by looking each one up by name in the shared library at
 * run time. The first call to glfwFunctions does the loading and keeps the outcome, good or bad,
 * in a local static that later calls read.
 */
#include "app/glfw_functions.h"

#include "platform/base/shared_library.h"

namespace dc {

namespace {

LoadedTable<Glfw> load() {
  // The name is only a string to the compiler, so it cannot check that it fits the field's type: a
  // wrong name here would call one function with another's signature. A function added to the
  // struct needs its own line here too.
  return loadTable<Glfw>("libglfw.so.3", "GLFW", [](SharedLibrary& library, Glfw& g) {
    library.bind(g.init, "glfwInit");
    library.bind(g.terminate, "glfwTerminate");
    library.bind(g.windowHint, "glfwWindowHint");
    library.bind(g.getPrimaryMonitor, "glfwGetPrimaryMonitor");
    library.bind(g.getVideoMode, "glfwGetVideoMode");
    library.bind(g.createWindow, "glfwCreateWindow");
    library.bind(g.destroyWindow, "glfwDestroyWindow");
    library.bind(g.makeContextCurrent, "glfwMakeContextCurrent");
    library.bind(g.swapInterval, "glfwSwapInterval");
    library.bind(g.swapBuffers, "glfwSwapBuffers");
    library.bind(g.windowShouldClose, "glfwWindowShouldClose");
    library.bind(g.pollEvents, "glfwPollEvents");
    library.bind(g.waitEventsTimeout, "glfwWaitEventsTimeout");
    library.bind(g.getTime, "glfwGetTime");
    library.bind(g.getFramebufferSize, "glfwGetFramebufferSize");
    library.bind(g.getWindowSize, "glfwGetWindowSize");
    library.bind(g.getCursorPos, "glfwGetCursorPos");
    library.bind(g.setWindowUserPointer, "glfwSetWindowUserPointer");
    library.bind(g.getWindowUserPointer, "glfwGetWindowUserPointer");
    library.bind(g.setMouseButtonCallback, "glfwSetMouseButtonCallback");
    library.bind(g.setCursorPosCallback, "glfwSetCursorPosCallback");
    library.bind(g.setKeyCallback, "glfwSetKeyCallback");
    library.bind(g.setWindowIconifyCallback, "glfwSetWindowIconifyCallback");
    library.bind(g.setWindowFocusCallback, "glfwSetWindowFocusCallback");
  });
}

}  // namespace

const Glfw* glfwFunctions(std::string* error) {
  // One load per process whatever its outcome: a missing library stays
  // missing, and every later ask says why.
  static const LoadedTable<Glfw> loaded = load();
  return loaded.get(error);
}

}  // namespace dc
