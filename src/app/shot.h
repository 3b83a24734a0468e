// `dashcut shot`: a scene run at a fixed frame time, as the headless runner
// runs it, and the frame at that moment rendered offscreen (EGL, no display)
// to a PNG or JPEG file.
#pragma once

#include "app/shot_options.h"

namespace dc {

// Returns the process exit status.
int runShot(const ShotOptions& options);

}  // namespace dc
