// Every model the game ships, by file stem, and the command's one job:
// build them all and write them into a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "asset.h"

namespace dc::art {

Asset buildHero();
Asset buildEnemy();
Asset buildBarrel();
Asset buildObstacle();
Asset buildObstacleWall();
Asset buildCoin();
Asset buildDoor();
Asset buildGroundTile();
Asset buildTapMarker();

// In a fixed order; each asset's name is its file stem.
std::vector<Asset> buildAllModels();

// Writes <dir>/<name>.gltf and its buffer <dir>/<name>.bin for every model, and the HUD's coin icon
// drawn from the coin (coin_icon.h) and the win panel's star (star_icon.h) beside them. Returns the
// files written; on a failure returns what was written so far and sets `error`.
std::vector<std::filesystem::path> writeAllModels(const std::filesystem::path& dir,
                                                  std::string& error);

}  // namespace dc::art
