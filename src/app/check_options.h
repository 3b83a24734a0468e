// The command line of `dashcut check`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dc {

template <class O>
class OptionList;

struct CheckOptions {
  std::vector<std::string> files;  // none: every scene of the build list
  std::optional<std::filesystem::path> assets;

  static void declareOptions(OptionList<CheckOptions>& o);
};

}  // namespace dc
