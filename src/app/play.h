// `dashcut` without a command: the game in a window, or where there is no
// display, the levels headless as `dashcut demo` plays them, or the scene
// --scene names as `dashcut sim` plays it.
#pragma once

#include "app/window_options.h"

namespace dc {

// Returns the exit status.
int playGame(const WindowOptions& options);

}  // namespace dc
