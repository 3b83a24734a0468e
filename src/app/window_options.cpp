/*
 * Ties each command-line option of the window to the WindowOptions member it fills, with a parser
 * for options that take a value. The defaults named in the help texts are set elsewhere, so the
 * two must be changed together.
 */
#include "app/window_options.h"

#include "app/command_line.h"
#include "app/run_values.h"

namespace dc {

void WindowOptions::declareOptions(OptionList<WindowOptions>& o) {
  o.add("--scene", sceneArgument(),
        "build index or scene file (default: build index 0); with no display it plays "
        "headless for 10 s, as `dashcut sim` plays it",
        &WindowOptions::scene);
  o.add("--size", pixelSize(), "window size in pixels (default 720x1280, portrait)",
        &WindowOptions::size);
  o.flag("--fullscreen", "the whole primary monitor", &WindowOptions::fullscreen);
  // An optional, so "not given" stays distinct from any path and the default can depend on whether
  // there is a display.
  o.add("--data-dir", folder(),
        "settings and analytics here (default: the player's; with no display, a fresh "
        "temporary store)",
        &WindowOptions::dataDir);
  o.add("--set", settingValue(), kSetHelp, &WindowOptions::set);
  o.add("--assets", folder(), "the assets folder (default: the one beside the binary)",
        &WindowOptions::assets);
  o.notes(R"(The mouse is the finger (a press is a tap); A, space, the arrows and WASD.

The player's data (settings, analytics outbox) lives in $DASHCUT_DATA_DIR, or
$XDG_DATA_HOME/dashcut, or ~/.local/share/dashcut.
)");
}

}  // namespace dc
