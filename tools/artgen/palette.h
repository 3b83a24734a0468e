// The one palette every model is coloured from. Each swatch is a square of
// flat colour in a small texture; a face takes its colour by pointing all of
// its texture coordinates at the centre of one swatch, so every model can be
// drawn with one material and one texture, and a recolour is one edit here.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace dc::art {

enum class Swatch : std::uint8_t {
  // Hero: bright and warm, so it pops against the ground and the enemies.
  HeroSkin,
  HeroHair,
  HeroTunic,
  HeroTunicTrim,
  HeroScarf,
  HeroTrousers,
  HeroBoots,
  HeroBelt,
  HeroGlove,
  HeroPauldron,
  Eye,
  // Blades and fittings.
  BladeSteel,
  BladeEdge,
  Gold,
  GoldDark,
  GoldLight,
  Leather,
  // Enemies: cold hostile violet with dark iron and bone.
  EnemySkin,
  EnemySkinDark,
  EnemyArmor,
  EnemyArmorTrim,
  EnemyHorn,
  EnemyEye,
  EnemyBlade,
  // Hazards.
  BarrelRed,
  BarrelRedDark,
  BarrelBand,
  HazardYellow,
  ObstacleDark,
  ObstacleMid,
  ObstacleEdge,
  SpikeMetal,
  // Door.
  StoneLight,
  StoneDark,
  Wood,
  WoodDark,
  Iron,
  ExitGreen,
  // Ground and marker.
  GroundLight,
  GroundDark,
  GroundEdge,
  MarkerWhite,
  MarkerAccent,
  Count
};

struct Rgb {
  std::uint8_t r, g, b;
};

// The texture: kSwatchesPerRow × kSwatchesPerRow swatches of kSwatchPixels.
inline constexpr int kSwatchPixels = 4;
inline constexpr int kSwatchesPerRow = 8;
inline constexpr int kPaletteSize = kSwatchPixels * kSwatchesPerRow;

// Texture coordinate of the swatch's centre (glTF convention: v = 0 at the top row).
glm::vec2 swatchUv(Swatch s);

// RGB rows, top row first, kPaletteSize × kPaletteSize pixels.
std::vector<std::uint8_t> paletteImage();

}  // namespace dc::art
