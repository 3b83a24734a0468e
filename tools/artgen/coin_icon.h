// The HUD's coin icon: the coin model itself, drawn flat-shaded and a little
// turned onto a small RGBA picture with a dark rim, so the counter shows the
// coin the player collects and reads over sky and floor alike.
#pragma once

#include <cstdint>
#include <vector>

namespace dc::art {

inline constexpr int kCoinIconSize = 64;
inline constexpr const char* kCoinIconFile = "coin_icon.png";

// kCoinIconSize² pixels of RGBA (not premultiplied), top row first.
std::vector<std::uint8_t> renderCoinIcon();
// The same as a PNG file's bytes.
std::vector<std::uint8_t> coinIconPng();

}  // namespace dc::art
