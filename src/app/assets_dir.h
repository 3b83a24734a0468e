// Where a desktop command reads the game's assets from.
#pragma once

#include <filesystem>
#include <optional>

namespace dc {

// The assets folder: `override` (--assets), else an `assets` folder beside
// the binary, else the source tree's.
std::filesystem::path findAssets(const std::optional<std::filesystem::path>& override);

}  // namespace dc
