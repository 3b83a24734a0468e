// The headless runner behind `dashcut sim` (and the window-less demo).
#pragma once

#include <filesystem>

#include "app/options.h"

namespace dc {

// The assets folder: `override`, else an `assets` folder beside the binary,
// else the source tree's.
std::filesystem::path findAssets(const std::optional<std::filesystem::path>& override);

// Runs a scene headless; returns the process exit status.
int runSim(const SimOptions& options);

}  // namespace dc
