// TrueType text for the HUD and the 3D labels: a font baked once into a
// coverage atlas with stb_truetype, beside it each texel's distance to the
// glyph's edge (for outlines), and text laid out as one quad per glyph.
// Plain CPU data; the renderer uploads the atlases.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace dc {

// The game's default face, looked up among the Debian font packages at run
// time; empty when none is installed.
std::filesystem::path findDefaultFont();

class Font {
 public:
  // A glyph's rectangle in text units (1 unit per unit of `size`, y up, the
  // baseline of the line at y = 0) and its part of the atlas.
  struct Glyph {
    Vec2 min{0}, max{0};
    Vec2 uvMin{0}, uvMax{0};
  };

  // Null, with the reason in `error`, when the file is unreadable or no font.
  static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string* error);
  ~Font();

  // Lays out one line of UTF-8 text at `size` from x = 0; returns its advance
  // width. Characters outside the baked ranges show as '?'.
  float layout(std::string_view text, float size, std::vector<Glyph>& out) const;
  float width(std::string_view text, float size) const;
  // Above and below the baseline (both positive) at `size`.
  float ascent(float size) const { return ascent_ * size; }
  float descent(float size) const { return descent_ * size; }

  int atlasSize() const { return atlasSize_; }
  // One byte of coverage per atlas pixel, top row first.
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  // The same pixels' distance outside the nearest glyph's edge, in atlas
  // pixels: 255 * (1 - distance / distanceRange()), so 255 on and inside a
  // glyph and 0 from the range on.
  const std::vector<uint8_t>& distances() const { return distances_; }
  // Glyphs lie farther apart than twice this, so a glyph grown by up to it
  // reads only its own distances.
  static float distanceRange();
  // Atlas pixels per text unit at `size`.
  static float texelsPerUnit(float size);
  // `g` grown by `by` text units on every side, its atlas part with it.
  Glyph grown(const Glyph& g, float by, float size) const;

 private:
  struct Baked;
  Font();
  std::unique_ptr<Baked> baked_;
  std::vector<uint8_t> atlas_;
  std::vector<uint8_t> distances_;
  int atlasSize_ = 0;
  float ascent_ = 0.8f, descent_ = 0.2f;  // per unit of size
};

}  // namespace dc
