// The taps worth trying from one moment of a level: the ground points that a
// player aiming to cut enemies (and to keep clear of hazards) would pick.
#pragma once

#include <vector>

#include "app/solve_run.h"
#include "platform/base/math.h"

namespace dc {

// World points on the ground, no two within a few centimetres, the most
// promising first: the enemies the dash passes, plus the most of the others
// lined up for the next dash from where it ends. Points off the ground or
// off the screen are left for the simulation to refuse.
std::vector<Vec3> candidateTaps(const LevelState& state);

// The most standing enemies on one line from the hero: what the next dash
// can surely cut.
int enemiesInLine(const LevelState& state);
// Lines that cover the standing enemies, picked greedily (the line through
// the most first): about the dashes the level still needs.
int linesToCover(const LevelState& state);

}  // namespace dc
