// Plays the shipped levels headless with their solutions (`dashcut demo`).
#pragma once

#include <string>
#include <vector>

namespace dc {

// The command: `args` without the command name; returns the exit status.
int demoMain(const std::vector<std::string>& args);

}  // namespace dc
