// The command line of `dashcut solve`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dc {

struct SolveOptions {
  std::string scene;                         // a build index or a scene file
  std::optional<int> budget;                 // the most taps; default the hero's `turns`
  std::optional<std::filesystem::path> out;  // default: standard output
  double maxSeconds = 60;
  int jobs = 0;  // worker threads; 0 for one per core
  bool help = false;
};

// Parses `args` (without the command name). False with a message in `error`.
bool parseSolveOptions(const std::vector<std::string>& args, SolveOptions& out, std::string* error);
const char* solveHelp();

}  // namespace dc
