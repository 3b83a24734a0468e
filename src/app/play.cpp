#include "app/play.h"

#include <cstdio>
#include <string>

#include "app/demo_run.h"
#include "app/sim.h"
#include "app/window.h"

namespace dc {

namespace {

// A scene asked for by name is what the player wants to see: without a
// display it plays as `dashcut sim --scene` plays it (and is refused in the
// same words), on a fresh store unless --data-dir names one, as the demo.
int playSceneHeadless(const WindowOptions& window, const std::string& noDisplay) {
  SimOptions sim;
  sim.scene = window.scene;
  sim.dataDir = window.dataDir;
  sim.assets = window.assets;
  sim.set = window.set;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", kSimDefaultSeconds);
  return runSim(sim, "dashcut: " + noDisplay + "; playing scene " + window.scene +
                         " headless for " + seconds + " s instead (dashcut sim --scene " +
                         window.scene + ")");
}

}  // namespace

int playGame(const WindowOptions& options) {
  std::string noDisplay;
  if (auto status = runWindow(options, &noDisplay)) return *status;
  if (!options.scene.empty()) return playSceneHeadless(options, noDisplay);
  std::fprintf(stderr, "dashcut: %s; playing the levels headless instead (dashcut demo)\n",
               noDisplay.c_str());
  DemoOptions demo;
  // Without a --data-dir the demo plays on a fresh store: its wins are not
  // the player's.
  demo.dataDir = options.dataDir;
  demo.assets = options.assets;
  return runDemo(demo);
}

}  // namespace dc
