// The command line of `dashcut solve`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dc {

template <class O>
class OptionList;

struct SolveOptions {
  std::string scene;                         // a build index or a scene file
  std::optional<int> budget;                 // the most taps; default the hero's `turns`
  std::optional<std::filesystem::path> out;  // default: standard output
  double maxSeconds = 60;
  int jobs = 0;  // worker threads; 0 for one per core

  static void declareOptions(OptionList<SolveOptions>& o);
};

}  // namespace dc
