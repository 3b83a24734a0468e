// The command line of `dashcut demo`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dc {

template <class O>
class OptionList;

struct DemoOptions {
  int first = 1;  // the levels played, by build index, in order
  int last = 5;
  std::optional<std::filesystem::path> dataDir;  // default: a fresh store, removed after
  std::vector<std::pair<std::string, int32_t>> set;
  std::optional<std::filesystem::path> assets;
  std::optional<std::filesystem::path> trace;

  static void declareOptions(OptionList<DemoOptions>& o);
};

}  // namespace dc
