/*
 * Plain arithmetic on build indices and the level number; nothing here touches the store.
 */
#include "hud/progression.h"

#include <limits>

namespace dc {

bool isLevelScene(int32_t buildIndex) {
  return buildIndex >= kFirstLevelScene && buildIndex <= kLastLevelScene;
}

int nextLevelScene(int buildIndex) {
  // 0 gives 1, 3 gives 4, 5 gives 1.
  return buildIndex >= kLastLevelScene ? kFirstLevelScene : buildIndex + 1;
}

int32_t advancedLevel(int32_t level) {
  return level == std::numeric_limits<int32_t>::max() ? level : level + 1;
}

}  // namespace dc
