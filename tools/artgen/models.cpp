/*
 * Builds every model in memory, then writes the models followed by the two icons, stopping at the
 * first failure. The list of written paths is threaded through each step, so it survives an early
 * return.
 */
#include "models.h"

#include <fstream>

#include "coin_icon.h"
#include "gltf_writer.h"
#include "star_icon.h"

namespace dc::art {

std::vector<Asset> buildAllModels() {
  std::vector<Asset> all;
  all.push_back(buildHero());
  all.push_back(buildEnemy());
  all.push_back(buildBarrel());
  all.push_back(buildObstacle());
  all.push_back(buildObstacleWall());
  all.push_back(buildCoin());
  all.push_back(buildDoor());
  all.push_back(buildGroundTile());
  all.push_back(buildTapMarker());
  return all;
}

std::vector<std::filesystem::path> writeAllModels(const std::filesystem::path& dir,
                                                  std::string& error) {
  std::vector<std::filesystem::path> written;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // An existing folder is not an error here.
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return written;
  }
  for (const Asset& asset : buildAllModels()) {
    // Files from earlier assets stay on disk, so a non-empty result does not mean success; check
    // `error`.
    if (!writeGltf(asset, dir, written, error)) return written;
  }
  const std::pair<const char*, std::vector<std::uint8_t>> icons[] = {
      {kCoinIconFile, coinIconPng()}, {kStarIconFile, starIconPng()}};
  for (const auto& [name, png] : icons) {
    const std::filesystem::path icon = dir / name;
    std::ofstream out(icon, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // One test covers opening, writing and flushing, because a failed stream stays failed.
    if (!out.flush()) {
      error = "cannot write " + icon.string();
      return written;
    }
    written.push_back(icon);
  }
  return written;
}

}  // namespace dc::art
