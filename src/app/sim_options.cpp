/*
 * Declares the command line of the headless runner, binding each option to a SimOptions member
 * through a value reader, and adds one rule that spans two options. The readers check values
 * singly, so a conflict between options has to be caught by the check at the end.
 */
#include "app/sim_options.h"

#include "app/command_line.h"
#include "app/run_values.h"

namespace dc {

void SimOptions::declareOptions(OptionList<SimOptions>& o) {
  o.about(R"(Runs a scene without a window at a fixed frame time and writes what happens
to a trace (one JSON object per line). The same inputs give the same trace.
)");
  o.add("--scene", sceneArgument(), "build index or scene file (default: build index 0)",
        &SimOptions::scene);
  o.add("--index", buildIndex(),
        "build index of a scene opened from a FILE (default: its place in the build list, "
        "else 1)",
        &SimOptions::index);
  // Both limits are optional members, so runSim can tell an omitted limit from a given one and
  // applies its 10 s default only when neither is present.
  o.add("--frames", count("N"), "run N frames", &SimOptions::frames);
  o.add("--seconds", runTime(), "run S seconds of unscaled time (default: 10 s)",
        &SimOptions::seconds);
  o.add("--dt", frameTime(),
        "frame time in seconds, in (0, 1] (default 1/60); each frame is capped at 1/3 s as a "
        "real one is",
        &SimOptions::dt);
  o.add("--screen", pixelSize(), "virtual screen size in pixels (default 1080x1920)",
        &SimOptions::screen);
  o.add("--input", file(), "input script (JSON, see docs/levels.md)", &SimOptions::input);
  o.add("--trace", file(), "write the trace here", &SimOptions::trace);
  // Collects into a vector, whose order is also the order of the pose lines within a frame.
  o.add("--watch", text("PATH", "an object's path in the scene"),
        "add a pose line per frame for this object (repeatable)", &SimOptions::watch);
  o.add("--seed", randomSeed(), "random seed (default 1)", &SimOptions::seed);
  o.add("--data-dir", folder(),
        "settings and analytics here (default: a fresh temporary store, never the player's)",
        &SimOptions::dataDir);
  o.add("--set", settingValue(), kSetHelp, &SimOptions::set);
  o.add("--assets", folder(), "the assets folder (default: the one beside the binary)",
        &SimOptions::assets);
  // An empty string means the options are accepted. Without this rule a frame count would silently
  // win, since runSim ignores the seconds when frames are set.
  o.check([](const SimOptions& s) -> std::string {
    if (s.frames && s.seconds) return "give --frames or --seconds, not both";
    return {};
  });
}

}  // namespace dc
