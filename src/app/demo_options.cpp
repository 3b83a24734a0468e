/*
 * Declares the demo's options, from which both its parsing and its help are made. The text of
 * --levels passes through toRange, which has toLevel vet each end, and reaches the options only as
 * a complete pair.
 */
#include "app/demo_options.h"

#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/run_values.h"
#include "hud/progression.h"

namespace dc {

namespace {

// A level by build index: digits only, so "+2", " 2" or "2x" are refused
// rather than read as something the player did not write.
bool toLevel(const std::string& s, int& out) {
  // These tests must precede std::stoi, which throws on empty text and on numbers too big for an
  // int; three digits stop at 999. `out` is written even when the level is then refused.
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::stoi(s);
  return isLevelScene(out);
}

// "N..M", or "N" for one level.
bool toRange(const std::string& s, int& first, int& last) {
  // "2..4" splits at index 1 into "2" and "4", and "3" alone fills both ends. "..4" fails on its
  // empty half, "2..3..4" on the dots left in "3..4", and "4..2" on the order.
  const size_t dots = s.find("..");
  if (dots == std::string::npos) return toLevel(s, first) && toLevel(s, last);
  return toLevel(s.substr(0, dots), first) && toLevel(s.substr(dots + 2), last) && first <= last;
}

Value<std::pair<int, int>> levelRange() {
  return {"N..M",
          "levels with " + std::to_string(kFirstLevelScene) +
              " <= N <= M <= " + std::to_string(kLastLevelScene) + " (e.g. 2..4)",
          [](const std::string& s) -> std::optional<std::pair<int, int>> {
            // toRange may set one end before it fails, so it works on locals and a refused range
            // changes nothing in the options.
            int first = 0, last = 0;
            if (!toRange(s, first, last)) return std::nullopt;
            return std::pair(first, last);
          }};
}

}  // namespace

void DemoOptions::declareOptions(OptionList<DemoOptions>& o) {
  o.about(R"(Plays the levels headless with their solutions (assets/solutions/N.json, input
scripts as docs/levels.md describes), the way a player goes through them: the
loader scene opens the first level, each win panel's Continue button is
tapped to open the next, and the settings store keeps the progress. Prints a
line per level as it ends; while a level plays, a progress bar on standard
error when that is a terminal.
)");
  // One value fills two members, hence a storing function instead of a member pointer. Without the
  // option, `first` and `last` keep the struct's 1 and 5.
  o.add("--levels", levelRange(),
        "the levels to play, in order, 1 <= N <= M <= 5 (default 1..5); N alone plays one level",
        [](DemoOptions& out, std::pair<int, int> range) {
          out.first = range.first;
          out.last = range.second;
        });
  o.add("--data-dir", folder(),
        "settings and analytics here, kept after the run (default: a fresh temporary store, "
        "never the player's)",
        &DemoOptions::dataDir);
  // `set` is a vector, so each --set appends a pair in command-line order; the other options here
  // are refused a second time.
  o.add("--set", settingValue(), kSetHelp, &DemoOptions::set);
  o.add("--assets", folder(), "the assets folder (default: the one beside the binary)",
        &DemoOptions::assets);
  o.add("--trace", file(), "write the trace here, as dashcut sim does", &DemoOptions::trace);
  o.notes(R"(Exit status: 0 when every level was won; 1 when one was lost or not finished
in time, or the demo could not start (a missing or broken solution file, a
level that does not load); 2 for bad options.
)");
}

}  // namespace dc
