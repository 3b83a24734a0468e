// The player's choices kept between launches ("Sound", "Haptics": 1 on, 0
// off, absent reads on) and the forgetting of everything the game stores.
//
// What the two switches do is the sound's and the haptics' business; the
// settings panel only stores them. A value outside 0..1 reads as on for that
// key alone (Settings::getIntInRange logs it once).
#pragma once

#include <cstdint>
#include <string_view>

namespace dc {

class Settings;

inline constexpr std::string_view kSoundKey = "Sound";
inline constexpr std::string_view kHapticsKey = "Haptics";
inline constexpr int32_t kOptionOnDefault = 1;

bool storedOption(Settings& settings, std::string_view key);
void storeOption(Settings& settings, std::string_view key, bool on);

// Removes every key the game stores: the level count, the level to reopen,
// the wallet, each level's best stars and the player's choices.
void clearStoredGame(Settings& settings);

}  // namespace dc
