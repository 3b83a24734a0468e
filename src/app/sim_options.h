// The command line of `dashcut sim`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"

namespace dc {

template <class O>
class OptionList;

struct SimOptions {
  std::string scene;  // a build index or a file; empty: the build list's first scene
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60;
  Vec2 screen{1080, 1920};
  std::optional<std::filesystem::path> input;
  std::optional<std::filesystem::path> trace;
  uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;
  std::optional<int> index;
  std::vector<std::string> watch;
  std::vector<std::pair<std::string, int32_t>> set;
  std::optional<std::filesystem::path> assets;

  static void declareOptions(OptionList<SimOptions>& o);
};

}  // namespace dc
