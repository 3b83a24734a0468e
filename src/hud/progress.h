// What the player has earned across launches, beside "Level" and
// "CurrentLevel" (progression.h): the coin wallet and the best stars of each
// level, as integers in the settings store.
//
// A value that was changed from outside and lies outside its range reads as
// its key's default, the other keys keep theirs (Settings::getIntInRange).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dc {

class Settings;

inline constexpr std::string_view kCoinsKey = "Coins";
inline constexpr int32_t kCoinsDefault = 0;
// "Stars1" to "Stars5": the most stars a win of that level scene has earned.
inline constexpr std::string_view kStarsKeyPrefix = "Stars";
inline constexpr int32_t kStarsDefault = 0;
inline constexpr int32_t kMaxStars = 3;

// The key of the level scene at `buildIndex`.
std::string starsKey(int buildIndex);

// The stars of a win in `moves` taps against the level's `par`: 3 at or
// under par, 2 one over, 1 for any win beyond.
int32_t starsFor(int32_t moves, int32_t par);

int32_t storedCoins(Settings& settings);
int32_t storedStars(Settings& settings, int buildIndex);

// Adds a win's coins to the wallet (a negative amount adds nothing); the sum
// stays at the 32-bit limit rather than wrapping. Returns the new total.
int32_t addCoins(Settings& settings, int32_t earned);
// Keeps the better of the stored best and `stars`; writes only a rise.
// Returns the best now stored.
int32_t recordStars(Settings& settings, int buildIndex, int32_t stars);

// What one won attempt leaves in the store.
struct BankedWin {
  int32_t stars = 0;  // earned by this attempt
  int32_t best = 0;   // the level's best now stored
  int32_t total = 0;  // the wallet after this attempt's coins
};
// Banks a win of the level scene at `buildIndex` in `moves` taps with
// `coins` gathered: the coins always, the stars for a level scene only.
BankedWin bankWin(Settings& settings, int buildIndex, int32_t moves, int32_t par, int32_t coins);

}  // namespace dc
