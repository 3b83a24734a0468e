// Checks level scenes against what the game's code expects (`dashcut check`).
#pragma once

#include <string>
#include <vector>

namespace dc {

// The command: `args` without the command name; returns the exit status.
int checkMain(const std::vector<std::string>& args);

}  // namespace dc
