/*
 * Declares the command line of the solver: each option pairs its help text and a value check with
 * the SolveOptions field that receives it. Only the scene is required; the other fields keep their
 * initial values when their option is absent, so the defaults quoted in the help must match the
 * struct and the search.
 */
#include "app/solve_options.h"

#include "app/command_line.h"

namespace dc {

void SolveOptions::declareOptions(OptionList<SolveOptions>& o) {
  o.about(R"(Searches tap sequences, played headless with the game's own physics and
timings, for the fewest taps that win a level (breadth-first, one tap count
at a time; docs/solve.md), and writes the win as an input file that
`dashcut sim --scene N --input FILE` replays to the same win panel.
)");
  o.add("--scene", word("N|FILE", "a build index such as 1, or a scene file"),
        "the level: a build index (1 to the last level; 0 is the loader, not a level) or a "
        "scene file, as `dashcut sim` takes it",
        &SolveOptions::scene, kRequired);
  // The search reads a budget of 0 as the level's own turns, so the range starts at 1.
  o.add("--budget", whole("K", 1, 1000, "a tap count, 1 to 1000"),
        "the most taps a win may take, 1 to 1000 (default: the level's `turns`, the hero's "
        "moves)",
        &SolveOptions::budget);
  o.add("--out", file(),
        "where the input file goes, replaced whole or not at all (default: standard output, "
        "with nothing else on it)",
        &SolveOptions::out);
  // Zero would put the deadline at the search's start: the workers would stop before the first
  // one-tap plan.
  o.add("--max-seconds", seconds("S", "a time > 0", [](double s) { return s > 0; }),
        "time for the search, > 0 (default 60)", &SolveOptions::maxSeconds);
  // 0 stays out of range because the field uses it for one thread per core.
  o.add("--jobs", whole("N", 1, 1024, "a thread count, 1 to 1024"),
        "worker threads, 1 to 1024 (default: one per core)", &SolveOptions::jobs);
  o.notes(R"(The taps of the win, the frame of the win panel and the search's figures go
to standard error. The file's own text is replayed once, as `dashcut sim`
plays it, before it is written.

Exit status: 0 with a win; 1 when no win was found within the budget and the
time, the level does not load or is not a level the hero can play, the win
does not replay, or the file cannot be written; 2 for bad options.
)");
}

}  // namespace dc
