#include "app/solve_options.h"

#include "app/options.h"

namespace dc {

namespace {

bool toWhole(const std::string& s, long min, long max, int& out) {
  int64_t v = 0;
  if (!toInt64(s, v) || v < min || v > max) return false;
  out = int(v);
  return true;
}

bool toSeconds(const std::string& s, double& out) {
  double v = 0;
  if (!toDouble(s, v) || v <= 0) return false;
  out = v;
  return true;
}

}  // namespace

bool parseSolveOptions(const std::vector<std::string>& args, SolveOptions& out,
                       std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = a.starts_with("--") ? a + " needs a value" : "unexpected '" + a + "'";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--scene") {
      out.scene = v;
    } else if (a == "--budget") {
      int n;
      if (!toWhole(v, 1, 1000, n)) return *error = "--budget takes a tap count from 1", false;
      out.budget = n;
    } else if (a == "--out") {
      if (v.empty()) return *error = "--out takes a file name", false;
      out.out = v;
    } else if (a == "--max-seconds") {
      if (!toSeconds(v, out.maxSeconds)) return *error = "--max-seconds takes a time > 0", false;
    } else if (a == "--jobs") {
      if (!toWhole(v, 1, 1024, out.jobs)) return *error = "--jobs takes a count from 1", false;
    } else {
      *error = "unknown option '" + a + "' (see dashcut solve --help)";
      return false;
    }
  }
  if (!out.help && out.scene.empty()) {
    *error = "--scene is required (a build index such as 1, or a scene file)";
    return false;
  }
  return true;
}

const char* solveHelp() {
  return R"(usage: dashcut solve --scene N [--budget K] [--out FILE] [--max-seconds S] [--jobs N]

Searches tap sequences, played headless with the game's own physics and
timings, for the fewest taps that win a level (breadth-first, one tap count
at a time; docs/solve.md), and writes the win as an input file that
`dashcut sim --scene N --input FILE` replays to the same win panel.

  --scene N|FILE     the level: a build index (1 to the last level; 0 is the
                     loader, not a level) or a scene file, as `dashcut sim`
                     takes it
  --budget K         the most taps a win may take, 1 to 1000 (default: the
                     level's `turns`, the hero's moves)
  --out FILE         where the input file goes, replaced whole or not at all
                     (default: standard output, with nothing else on it)
  --max-seconds S    time for the search, > 0 (default 60)
  --jobs N           worker threads, 1 to 1024 (default: one per core)

The taps of the win, the frame of the win panel and the search's figures go
to standard error. The file's own text is replayed once, as `dashcut sim`
plays it, before it is written.

Exit status: 0 with a win; 1 when no win was found within the budget and the
time, the level does not load or is not a level the hero can play, the win
does not replay, or the file cannot be written; 2 for bad options.
)";
}

}  // namespace dc
