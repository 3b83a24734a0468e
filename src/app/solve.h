// Searches tap sequences that win a level (`dashcut solve`).
#pragma once

#include "app/solve_options.h"

namespace dc {

// Returns the exit status.
int runSolve(const SolveOptions& options);

}  // namespace dc
