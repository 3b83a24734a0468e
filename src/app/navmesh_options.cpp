/*
 * Declares the options of the navmesh command by binding each one to a field of NavmeshOptions,
 * together with the help text around them.
 */
#include "app/navmesh_options.h"

#include "app/command_line.h"

namespace dc {

void NavmeshOptions::declareOptions(OptionList<NavmeshOptions>& o) {
  // The raw string is printed as it stands, so its lines start in column 0 and carry their own
  // breaks.
  o.about(R"(Starts each scene of the build list as the game starts a level, so its
navmesh is baked from the same colliders at the same moment, and writes it
as a navmesh set to DIR/<scene file stem>.mset. The phone build cannot bake:
it reads navmesh/<stem>.mset from its assets folder instead. A scene with no
walkable ground (the loader) has no navmesh and gets no file.
)");
  o.add("--out", folder("the folder to write to"), "where the files go (made when missing)",
        &NavmeshOptions::out, kRequired);
  // Not required: the field is an optional, which stays empty when the option is not given.
  o.add("--assets", folder("the assets folder"),
        "the assets folder (default: the one beside the binary, else the source tree's)",
        &NavmeshOptions::assets);
  // A flag takes no value; the field keeps its default of false unless the option appears.
  o.flag("--queries",
         "also DIR/<stem>.paths.json: path and nearest-point queries with this build's answers, "
         "which the phone build's navmesh backend must give too (tests/web/nav_paths.test.mjs)",
         &NavmeshOptions::queries);
  o.notes(R"(Exit status: 0 when every scene with walkable ground was written, 1 when one
could not be, 2 for bad usage.
)");
}

}  // namespace dc
