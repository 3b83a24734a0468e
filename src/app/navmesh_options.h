// The command line of `dashcut navmesh`.
#pragma once

#include <filesystem>
#include <optional>

namespace dc {

template <class O>
class OptionList;

struct NavmeshOptions {
  std::filesystem::path out;
  std::optional<std::filesystem::path> assets;
  bool queries = false;

  static void declareOptions(OptionList<NavmeshOptions>& o);
};

}  // namespace dc
