// The one place that pulls in the GL API. libepoxy resolves functions for
// whichever context is current (GLX under a window, EGL offscreen), so the
// same code runs on both.
#pragma once

#include <epoxy/gl.h>
