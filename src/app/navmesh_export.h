// Writes the baked navmesh of every level scene of the build (`dashcut
// navmesh`): the phone build cannot bake and ships these bytes instead.
#pragma once

#include "app/navmesh_options.h"

namespace dc {

// Returns the exit status.
int runNavmesh(const NavmeshOptions& options);

}  // namespace dc
