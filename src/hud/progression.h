// The two integers the game keeps between launches, and the order in which
// the level scenes are played.
//
// Build index 0 is the loader scene; 1 to 5 are the levels, and after 5 comes
// 1 again. "Level" counts completions (it keeps rising past 5); "CurrentLevel"
// names the level scene started last, so a relaunch reopens it.
#pragma once

#include <cstdint>
#include <string_view>

namespace dc {

inline constexpr std::string_view kLevelKey = "Level";
inline constexpr int32_t kLevelDefault = 1;
inline constexpr std::string_view kCurrentLevelKey = "CurrentLevel";
inline constexpr int32_t kCurrentLevelDefault = 0;

inline constexpr int kLoaderScene = 0;
inline constexpr int kFirstLevelScene = 1;
inline constexpr int kLastLevelScene = 5;

// True for the build indices of the level scenes.
bool isLevelScene(int32_t buildIndex);
// The level scene played after `buildIndex`: the next one, or the first after the last.
int nextLevelScene(int buildIndex);
// The level number after one more completion. A number written from outside
// at the 32-bit limit stays there rather than wrapping to a negative level.
int32_t advancedLevel(int32_t level);

}  // namespace dc
