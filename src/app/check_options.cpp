/*
 * Binds the command line of the scene check to the fields of CheckOptions and supplies its help
 * text, which has to be kept in step with the rules and exit statuses by hand.
 */
#include "app/check_options.h"

#include "app/command_line.h"

namespace dc {

void CheckOptions::declareOptions(OptionList<CheckOptions>& o) {
  // A raw string keeps its line breaks and leading spaces, so the continuation lines start at
  // column zero; indenting them would indent the help.
  o.about(R"(Loads each scene without running it (no frame passes) and checks it against
what the game's code expects of level data: the tags and names it looks for,
the references it follows, each enemy's parts, the walk to the exit on the
navmesh, and the start values of the hero, the camera and the HUD.
docs/check.md lists every rule.
)");
  o.operands("FILE",
             "a scene file: a path from the current directory, else inside the assets folder "
             "(scenes/level1.json); default: every scene of the build list (build.json)",
             &CheckOptions::files);
  // The default is only described here: `assets` stays unset without the flag, and whoever reads
  // the options must resolve it.
  o.add("--assets", folder("the assets folder"),
        "the assets folder (default: the one beside the binary, else the source tree's)",
        &CheckOptions::assets);
  o.notes(R"(A scene with a TapController is a level; build index 0 is the loader scene
and needs a LoadLevel; any other scene is only loaded.
Prints one line per problem ("<file>: <object>: <what>") and a summary.
Exit status: 0 when every scene passes, 1 when any has a problem or does not
load, 2 for bad usage.
)");
}

}  // namespace dc
