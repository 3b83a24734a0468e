// How far each pixel of a coverage image lies outside the shapes in it, for
// drawing an outline of any width from one texture read.
#pragma once

#include <cstdint>
#include <vector>

namespace dc {

// For a `width` x `height` image of coverage bytes, each pixel's distance in
// pixels to the nearest shape edge, as 255 * (1 - distance / range) clamped
// to a byte: 255 on and inside a shape, 0 at `range` pixels and beyond.
// A partly covered pixel puts the edge between it and its neighbour, so the
// distance keeps the antialiased outline's sub-pixel position.
std::vector<uint8_t> edgeDistances(const std::vector<uint8_t>& coverage, int width, int height,
                                   float range);

}  // namespace dc
