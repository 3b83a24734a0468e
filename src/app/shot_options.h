// The command line of `dashcut shot`: one frame to a PNG or JPEG file, offscreen.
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

struct ShotOptions {
  std::string scene;  // a build index or a file; empty: build index 0
  std::optional<int> index;
  double seconds = 1;
  double dt = 1.0 / 60;
  std::optional<std::filesystem::path> input;
  std::filesystem::path out;
  Vec2 size{720, 1280};
  // The most pixels the world is drawn at before it is stretched over the
  // picture (as the phone build draws it); empty: every pixel.
  std::optional<int64_t> worldPixels;
  uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;  // default: a fresh temporary store
  std::vector<std::pair<std::string, int32_t>> set;
  std::optional<std::filesystem::path> assets;

  static void declareOptions(OptionList<ShotOptions>& o);
};

}  // namespace dc
