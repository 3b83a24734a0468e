// Checks level scenes against what the game's code expects (`dashcut check`).
#pragma once

#include "app/check_options.h"

namespace dc {

// Returns the exit status.
int runCheck(const CheckOptions& options);

}  // namespace dc
