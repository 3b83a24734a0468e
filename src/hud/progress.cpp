/*
 * Turns a win into stars and coins and keeps them in the settings store. bankWin drives the rest:
 * it rates the attempt, raises the level's best and adds the coins, so each call pays out once
 * more.
 */
#include "hud/progress.h"

#include <limits>

#include "hud/progression.h"
#include "platform/storage/settings.h"

namespace dc {

std::string starsKey(int buildIndex) {
  return std::string(kStarsKeyPrefix) + std::to_string(buildIndex);
}

int32_t starsFor(int32_t moves, int32_t par) {
  // With par 3, 3 moves give 3 stars, 4 give 2 and 5 give 1.
  if (moves <= par) return 3;
  return moves - par == 1 ? 2 : 1;
}

int32_t storedCoins(Settings& settings) {
  return settings.getIntInRange(kCoinsKey, kCoinsDefault, 0, std::numeric_limits<int32_t>::max());
}

int32_t storedStars(Settings& settings, int buildIndex) {
  return settings.getIntInRange(starsKey(buildIndex), kStarsDefault, 0, kMaxStars);
}

int32_t addCoins(Settings& settings, int32_t earned) {
  const int32_t total = storedCoins(settings);
  if (earned <= 0) return total;
  // Compared before adding, since signed overflow is undefined: 10 below the limit, 30 coins leave
  // the total at the limit.
  const int32_t room = std::numeric_limits<int32_t>::max() - total;
  const int32_t sum = earned > room ? std::numeric_limits<int32_t>::max() : total + earned;
  settings.setInt(kCoinsKey, sum);
  return sum;
}

int32_t recordStars(Settings& settings, int buildIndex, int32_t stars) {
  const int32_t best = storedStars(settings, buildIndex);
  if (stars <= best) return best;
  settings.setInt(starsKey(buildIndex), stars);
  return stars;
}

BankedWin bankWin(Settings& settings, int buildIndex, int32_t moves, int32_t par, int32_t coins) {
  BankedWin out;
  out.stars = starsFor(moves, par);
  out.best = isLevelScene(buildIndex) ? recordStars(settings, buildIndex, out.stars) : out.stars;
  out.total = addCoins(settings, coins);
  return out;
}

}  // namespace dc
