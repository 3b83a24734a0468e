// How readable a text is in a rendered frame, as WCAG 2 measures it: the
// contrast ratio (L1 + 0.05) / (L2 + 0.05) of the relative luminances of the
// text's own pixels and of the pixels right around its glyphs (its outline,
// its backing, or the world behind it), 4.5:1 being the least for text.
//
// Which pixels are glyphs is read from the frame itself, not guessed from
// colours: the same moment is drawn twice more with every text's fill black
// and then white, and where those two frames differ, and by how much, is
// where and how fully the fill covers.
#pragma once

#include <vector>

#include "platform/hud/hud.h"
#include "render/image.h"

namespace dc::test {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(Rgb c);
// The lighter luminance over the darker, each plus 0.05: 1 to 21.
double contrastRatio(double a, double b);

// Per pixel (rows from the top), the share of it the texts' fill covers,
// from the frame drawn with every fill black and the same with it white.
std::vector<float> fillCoverage(const Image& black, const Image& white);

struct TextContrast {
  double ratio = 0;            // the contrast all but the worst tenth of the pixels around reach
  double textLuminance = 0;    // the median of the glyphs' pixels
  double aroundLuminance = 0;  // the pixel around that sets `ratio`
  int glyphPixels = 0;         // pixels inside `rect` the fill covers nearly whole
  int aroundPixels = 0;
};

// The text inside `rect` (screen pixels) of `frame`: its glyph pixels are
// those the fill covers at least 0.6 of; the pixels around it are those no
// fill touches within `radius` pixels of a pixel it does touch. The worst
// tenth of those is left out, so a stray spark of the world does not decide,
// but a bright band along a glyph does.
TextContrast measureTextContrast(const Image& frame, const std::vector<float>& coverage,
                                 const ScreenRect& rect, int radius = 2);

}  // namespace dc::test
