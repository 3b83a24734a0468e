#include "palette.h"

#include <array>
#include <cstddef>

namespace dc::art {
namespace {

constexpr std::array<Rgb, static_cast<std::size_t>(Swatch::Count)> kColors{{
    {255, 204, 160},  // HeroSkin
    {110, 62, 38},    // HeroHair
    {40, 170, 235},   // HeroTunic
    {245, 245, 238},  // HeroTunicTrim
    {255, 200, 40},   // HeroScarf
    {48, 62, 120},    // HeroTrousers
    {96, 58, 34},     // HeroBoots
    {70, 42, 26},     // HeroBelt
    {150, 92, 50},    // HeroGlove
    {228, 236, 244},  // HeroPauldron
    {34, 30, 44},     // Eye
    {196, 212, 228},  // BladeSteel
    {246, 250, 255},  // BladeEdge
    {240, 180, 40},   // Gold
    {188, 120, 22},   // GoldDark
    {255, 226, 112},  // GoldLight
    {92, 52, 30},     // Leather
    {142, 82, 192},   // EnemySkin
    {96, 52, 142},    // EnemySkinDark
    {54, 50, 70},     // EnemyArmor
    {176, 40, 96},    // EnemyArmorTrim
    {236, 226, 196},  // EnemyHorn
    {190, 255, 70},   // EnemyEye
    {150, 156, 170},  // EnemyBlade
    {226, 62, 40},    // BarrelRed
    {168, 40, 30},    // BarrelRedDark
    {58, 58, 64},     // BarrelBand
    {255, 190, 30},   // HazardYellow
    {58, 62, 72},     // ObstacleDark
    {84, 90, 104},    // ObstacleMid
    {124, 132, 146},  // ObstacleEdge
    {172, 178, 188},  // SpikeMetal
    {172, 162, 146},  // StoneLight
    {122, 114, 104},  // StoneDark
    {166, 106, 60},   // Wood
    {120, 72, 40},    // WoodDark
    {70, 70, 78},     // Iron
    {80, 222, 120},   // ExitGreen
    {170, 204, 148},  // GroundLight
    {156, 192, 136},  // GroundDark
    {126, 164, 112},  // GroundEdge
    {255, 255, 255},  // MarkerWhite
    {255, 222, 92},   // MarkerAccent
}};

static_assert(static_cast<std::size_t>(Swatch::Count) <= kSwatchesPerRow * kSwatchesPerRow,
              "the palette texture has no room for another swatch");

}  // namespace

glm::vec2 swatchUv(Swatch s) {
  const int i = static_cast<int>(s);
  const float column = static_cast<float>(i % kSwatchesPerRow);
  const float row = static_cast<float>(i / kSwatchesPerRow);
  return {(column + 0.5f) / kSwatchesPerRow, (row + 0.5f) / kSwatchesPerRow};
}

std::vector<std::uint8_t> paletteImage() {
  std::vector<std::uint8_t> pixels(kPaletteSize * kPaletteSize * 3, 0);
  for (int y = 0; y < kPaletteSize; ++y) {
    for (int x = 0; x < kPaletteSize; ++x) {
      const int i = (y / kSwatchPixels) * kSwatchesPerRow + x / kSwatchPixels;
      // Unused cells stay black: a face pointing there shows up at once.
      if (i >= static_cast<int>(Swatch::Count)) continue;
      const Rgb c = kColors[i];
      std::uint8_t* p = &pixels[(y * kPaletteSize + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  return pixels;
}

}  // namespace dc::art
