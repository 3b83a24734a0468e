// The demo's driver: the levels played headless in order, as a player goes
// through them. The loader scene (build index 0) opens the first level from
// the settings store; each level is fed its solution file from its own first
// frame, as `dashcut sim --scene N --input FILE` would feed it from the run's;
// each win panel's Continue button is tapped at its screen point to open the
// next level. The last level ends on its win panel.
#pragma once

#include "app/demo_options.h"

namespace dc {

// Plays the levels; a line per level on standard output. Returns the exit
// status (docs/demo.md).
int runDemo(const DemoOptions& options);

}  // namespace dc
