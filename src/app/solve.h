// Searches tap sequences that win a level (`dashcut solve`).
#pragma once

#include <string>
#include <vector>

namespace dc {

// The command: `args` without the command name; returns the exit status.
int solveMain(const std::vector<std::string>& args);

}  // namespace dc
