#include "app/demo_options.h"

#include "hud/progression.h"

namespace dc {

namespace {

// A level by build index: digits only, so "+2", " 2" or "2x" are refused
// rather than read as something the player did not write.
bool toLevel(const std::string& s, int& out) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::stoi(s);
  return isLevelScene(out);
}

// "N..M", or "N" for one level.
bool toRange(const std::string& s, int& first, int& last) {
  const size_t dots = s.find("..");
  if (dots == std::string::npos) return toLevel(s, first) && toLevel(s, last);
  return toLevel(s.substr(0, dots), first) && toLevel(s.substr(dots + 2), last) && first <= last;
}

}  // namespace

bool parseDemoOptions(const std::vector<std::string>& args, DemoOptions& out, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    if (!a.starts_with("--")) return *error = "unexpected '" + a + "'", false;
    if (i + 1 >= args.size()) return *error = a + " needs a value", false;
    const std::string& v = args[++i];
    if (a == "--levels") {
      if (!toRange(v, out.first, out.last))
        return *error = "--levels takes N..M with " + std::to_string(kFirstLevelScene) +
                        " <= N <= M <= " + std::to_string(kLastLevelScene) + " (e.g. 2..4), got '" +
                        v + "'",
               false;
    } else if (a == "--data-dir") {
      if (v.empty()) return *error = "--data-dir takes a folder", false;
      out.dataDir = v;
    } else if (a == "--assets") {
      if (v.empty()) return *error = "--assets takes a folder", false;
      out.assets = v;
    } else if (a == "--trace") {
      if (v.empty()) return *error = "--trace takes a file name", false;
      out.trace = v;
    } else {
      return *error = "unknown option " + a + " (see dashcut demo --help)", false;
    }
  }
  return true;
}

const char* demoHelp() {
  return R"(usage: dashcut demo [--levels N..M] [--data-dir DIR] [--assets DIR] [--trace FILE]

Plays the levels headless with their solutions (assets/solutions/N.json, input
scripts as docs/levels.md describes), the way a player goes through them: the
loader scene opens the first level, each win panel's Continue button is
tapped to open the next, and the settings store keeps the progress. Prints a
line per level as it ends; while a level plays, a progress bar on standard
error when that is a terminal.

  --levels N..M      the levels to play, in order, 1 <= N <= M <= 5 (default
                     1..5); N alone plays one level
  --data-dir DIR     settings and analytics here, kept after the run
                     (default: a fresh temporary store, never the player's)
  --assets DIR       the assets folder (default: the one beside the binary)
  --trace FILE       write the trace here, as dashcut sim does

Exit status: 0 when every level was won; 1 when one was lost or not finished
in time, or the demo could not start (a missing or broken solution file, a
level that does not load); 2 for bad options.
)";
}

}  // namespace dc
