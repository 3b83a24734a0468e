// Writes the baked navmesh of every level scene of the build (`dashcut
// navmesh`): the phone build cannot bake and ships these bytes instead.
#pragma once

#include <string>
#include <vector>

namespace dc {

// The command: `args` without the command name; returns the exit status.
int navmeshMain(const std::vector<std::string>& args);

}  // namespace dc
