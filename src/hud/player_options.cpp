/*
 * Keeps each choice as the integer 1 or 0 and removes the game's keys one by one, so other keys in
 * the store stay.
 */
#include "hud/player_options.h"

#include "hud/progress.h"
#include "hud/progression.h"
#include "platform/storage/settings.h"

namespace dc {

bool storedOption(Settings& settings, std::string_view key) {
  return settings.getIntInRange(key, kOptionOnDefault, 0, 1) != 0;
}

void storeOption(Settings& settings, std::string_view key, bool on) {
  settings.setInt(key, on ? 1 : 0);
}

void clearStoredGame(Settings& settings) {
  for (std::string_view key : {kLevelKey, kCurrentLevelKey, kCoinsKey, kSoundKey, kHapticsKey})
    settings.removeKey(key);
  // Follows the level range, so a longer range needs no change here.
  for (int scene = kFirstLevelScene; scene <= kLastLevelScene; ++scene)
    settings.removeKey(starsKey(scene));
}

}  // namespace dc
