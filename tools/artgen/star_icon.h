// The win panel's star: a plain five-pointed star, white with the HUD text's
// dark rim, so one picture serves as the earned star (tinted gold) and the
// missed one (tinted dark) and reads over any level behind the panel.
#pragma once

#include <cstdint>
#include <vector>

namespace dc::art {

inline constexpr int kStarIconSize = 128;
inline constexpr const char* kStarIconFile = "star_icon.png";

// kStarIconSize² pixels of RGBA (not premultiplied), top row first.
std::vector<std::uint8_t> renderStarIcon();
// The same as a PNG file's bytes.
std::vector<std::uint8_t> starIconPng();

}  // namespace dc::art
