// The game window: GLFW, portrait 720 × 1280 by default, resizable, v-sync
// on. One engine frame per displayed frame at the real frame time (the
// engine caps it), then the scene is drawn into the renderer's framebuffer
// object and copied to the screen. The mouse is the finger.
#pragma once

#include <optional>
#include <string>

#include "app/window_options.h"

namespace dc {

// Plays until the window closes; returns the exit status. Empty, with a
// one-line reason in `noDisplay`, when no window can be opened here (no
// display server): the caller then plays headless.
std::optional<int> runWindow(const WindowOptions& options, std::string* noDisplay);

}  // namespace dc
