// Where the game keeps its files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dc {

// The player's data directory: `override` when given, else $DASHCUT_DATA_DIR,
// else $XDG_DATA_HOME/dashcut, else ~/.local/share/dashcut.
std::filesystem::path playerDataDir(const std::optional<std::filesystem::path>& override);

// Resolves a path from level data inside `assetsDir`. Refuses (nullopt, with
// the reason in `error`) an absolute path, a `..` component or anything that
// leaves the folder.
std::optional<std::filesystem::path> resolveAsset(const std::filesystem::path& assetsDir,
                                                  std::string_view relative, std::string* error);

}  // namespace dc
