// dashcut: the command line. Plays in a window (where there is no display:
// the levels headless, as `dashcut demo` plays them, or the scene --scene
// names, as `dashcut sim` plays it), runs scenes headless, renders a frame to
// a picture, prints the event outbox.
#include <cstdio>
#include <string>
#include <vector>

#include "app/check.h"
#include "app/demo.h"
#include "app/demo_options.h"
#include "app/demo_run.h"
#include "app/events.h"
#include "app/navmesh_export.h"
#include "app/options.h"
#include "app/shot.h"
#include "app/sim.h"
#include "app/solve.h"
#include "app/window.h"

namespace {

// A scene asked for by name is what the player wants to see: without a
// display it plays as `dashcut sim --scene` plays it (and is refused in the
// same words), on a fresh store unless --data-dir names one, as the demo.
int playSceneHeadless(const dc::WindowOptions& window, const std::string& noDisplay) {
  dc::SimOptions sim;
  sim.scene = window.scene;
  sim.dataDir = window.dataDir;
  sim.assets = window.assets;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", dc::kSimDefaultSeconds);
  return dc::runSim(sim, "dashcut: " + noDisplay + "; playing scene " + window.scene +
                             " headless for " + seconds + " s instead (dashcut sim --scene " +
                             window.scene + ")");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  auto rest = [&] { return std::vector<std::string>(args.begin() + 1, args.end()); };
  auto wantsHelp = [](const std::vector<std::string>& a) {
    for (auto& s : a)
      if (s == "--help" || s == "-h") return true;
    return false;
  };
  std::string error;

  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(dc::mainHelp(), stdout);
    return 0;
  }
  if (command == "sim") {
    if (wantsHelp(rest())) return std::fputs(dc::simHelp(), stdout), 0;
    dc::SimOptions options;
    if (!dc::parseSimOptions(rest(), options, &error)) {
      std::fprintf(stderr, "dashcut sim: %s\n", error.c_str());
      return 2;
    }
    return dc::runSim(options);
  }
  if (command == "events") {
    if (wantsHelp(rest())) return std::fputs(dc::eventsHelp(), stdout), 0;
    dc::EventsOptions options;
    if (!dc::parseEventsOptions(rest(), options, &error)) {
      std::fprintf(stderr, "dashcut events: %s\n", error.c_str());
      return 2;
    }
    return dc::printEvents(options);
  }
  if (command == "shot") {
    if (wantsHelp(rest())) return std::fputs(dc::shotHelp(), stdout), 0;
    dc::ShotOptions options;
    if (!dc::parseShotOptions(rest(), options, &error)) {
      std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
      return 2;
    }
    return dc::runShot(options);
  }
  if (command == "check") return dc::checkMain(rest());
  if (command == "solve") return dc::solveMain(rest());
  if (command == "demo") return dc::demoMain(rest());
  if (command == "navmesh") return dc::navmeshMain(rest());
  if (!command.empty() && !command.starts_with("--")) {
    std::fprintf(stderr, "dashcut: unknown command '%s' (see dashcut --help)\n", command.c_str());
    return 2;
  }
  dc::WindowOptions window;
  if (!dc::parseWindowOptions(args, window, &error)) {
    std::fprintf(stderr, "dashcut: %s\n", error.c_str());
    return 2;
  }
  std::string noDisplay;
  if (auto status = dc::runWindow(window, &noDisplay)) return *status;
  if (!window.scene.empty()) return playSceneHeadless(window, noDisplay);
  std::fprintf(stderr, "dashcut: %s; playing the levels headless instead (dashcut demo)\n",
               noDisplay.c_str());
  dc::DemoOptions demo;
  // Without a --data-dir the demo plays on a fresh store: its wins are not
  // the player's.
  demo.dataDir = window.dataDir;
  demo.assets = window.assets;
  return dc::runDemo(demo);
}
