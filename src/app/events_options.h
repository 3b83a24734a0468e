// The command line of `dashcut events`.
#pragma once

#include <filesystem>
#include <optional>

namespace dc {

template <class O>
class OptionList;

struct EventsOptions {
  std::optional<std::filesystem::path> dataDir;  // default: the player's

  static void declareOptions(OptionList<EventsOptions>& o);
};

}  // namespace dc
