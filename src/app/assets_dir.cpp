#include "app/assets_dir.h"

namespace dc {

std::filesystem::path findAssets(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  // An installed game ships its assets beside the binary; a build in the
  // source tree plays the tree's own.
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && std::filesystem::exists(exe.parent_path() / "assets" / "build.json", ec))
    return exe.parent_path() / "assets";
  return DASHCUT_SOURCE_ASSETS;
}

}  // namespace dc
