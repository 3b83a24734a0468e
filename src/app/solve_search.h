// The search for the fewest taps that win a level: passes of breadth-first
// search over tap sequences, one tap count at a time, each sequence
// simulated from the level's start on worker threads (one engine per
// thread). See docs/solve.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/solve_run.h"

namespace dc {

struct SearchLimits {
  int budget = 0;          // the most taps a win may take; 0 for the hero's moves
  double maxSeconds = 60;  // wall-clock time for the whole search
  int jobs = 0;            // worker threads; 0 for one per core
};

struct SearchReport {
  bool won = false;
  int budget = 0;                // the tap count searched up to
  std::vector<InputEntry> taps;  // the win, keyed by frame
  int64_t clearFrame = 0;        // the frame play stopped after the last cut
  int enemies = 0;               // standing at the start
  int bestCut = 0;               // the most enemies one sequence cut
  int64_t simulated = 0;         // sequences simulated
  double seconds = 0;
  bool timedOut = false;  // the search stopped at its time limit: fewer taps may win
  bool pruned = false;    // sequences or candidates were dropped: no win found is then no proof
  std::string error;      // the level did not load
};

SearchReport searchLevel(const SolveLevel& level, const SearchLimits& limits);

}  // namespace dc
