// The command line of the game window, `dashcut` without a command.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"

namespace dc {

template <class O>
class OptionList;

struct WindowOptions {
  std::string scene;  // a build index or a file; empty: build index 0
  Vec2 size{720, 1280};
  bool fullscreen = false;
  std::optional<std::filesystem::path> dataDir;  // default: the player's
  std::vector<std::pair<std::string, int32_t>> set;
  std::optional<std::filesystem::path> assets;

  static void declareOptions(OptionList<WindowOptions>& o);
};

}  // namespace dc
