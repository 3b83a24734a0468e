// The one place that pulls in the GL API. On the desktop libepoxy resolves
// functions for whichever context is current (GLX under a window, EGL
// offscreen), so the same code runs on both (gl_functions.h). The browser's
// WebGL2 is OpenGL ES 3.0, whose header emscripten brings.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include "render/gl_functions.h"
#endif
