// The headless runner behind `dashcut sim` (and the window-less demo).
#pragma once

#include <string>

#include "app/sim_options.h"

namespace dc {

// How long a run goes without --frames or --seconds.
inline constexpr double kSimDefaultSeconds = 10;

// Runs a scene headless; returns the process exit status. A non-empty `note`
// goes to standard error once the scene is open, so a scene that is refused
// gets the refusal alone.
int runSim(const SimOptions& options, const std::string& note = {});

}  // namespace dc
