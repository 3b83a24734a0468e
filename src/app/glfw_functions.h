// The GLFW functions the window calls. The library (and X11 under it) is
// opened when a window is asked for, so the headless commands neither load
// nor bind it at start.
#pragma once

// GLFW must not bring its own GL header: epoxy provides GL.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>

namespace dc {

struct Glfw {
  decltype(&::glfwInit) init;
  decltype(&::glfwTerminate) terminate;
  decltype(&::glfwWindowHint) windowHint;
  decltype(&::glfwGetPrimaryMonitor) getPrimaryMonitor;
  decltype(&::glfwGetVideoMode) getVideoMode;
  decltype(&::glfwCreateWindow) createWindow;
  decltype(&::glfwDestroyWindow) destroyWindow;
  decltype(&::glfwMakeContextCurrent) makeContextCurrent;
  decltype(&::glfwSwapInterval) swapInterval;
  decltype(&::glfwSwapBuffers) swapBuffers;
  decltype(&::glfwWindowShouldClose) windowShouldClose;
  decltype(&::glfwPollEvents) pollEvents;
  decltype(&::glfwWaitEventsTimeout) waitEventsTimeout;
  decltype(&::glfwGetTime) getTime;
  decltype(&::glfwGetFramebufferSize) getFramebufferSize;
  decltype(&::glfwGetWindowSize) getWindowSize;
  decltype(&::glfwGetCursorPos) getCursorPos;
  decltype(&::glfwSetWindowUserPointer) setWindowUserPointer;
  decltype(&::glfwGetWindowUserPointer) getWindowUserPointer;
  decltype(&::glfwSetMouseButtonCallback) setMouseButtonCallback;
  decltype(&::glfwSetCursorPosCallback) setCursorPosCallback;
  decltype(&::glfwSetKeyCallback) setKeyCallback;
  decltype(&::glfwSetWindowIconifyCallback) setWindowIconifyCallback;
  decltype(&::glfwSetWindowFocusCallback) setWindowFocusCallback;
};

// The functions, loaded once per process; null with the reason in `error`
// when the library or one of them is missing.
const Glfw* glfwFunctions(std::string* error);

}  // namespace dc
