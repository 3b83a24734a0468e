// The characters' shadow stand-ins: the same limbs on the same skeleton in a
// few plain blocks, cast into the sun's shadow map in place of the detailed
// body. Seen from a sun high above, a shadow keeps only a figure's outline,
// and the map is drawn again every frame a character moves, so its cost
// follows the caster's triangles.
#pragma once

#include "asset.h"

namespace dc::art {

// A four-sided bar between two heights, its section tapering from
// `halfBottom` to `halfTop` (half extents along X and Z): the square-cut
// counterpart of MeshBuilder::addTaper.
void addBlock(MeshBuilder& m, const Vec3& bottom, const Vec3& top, const Vec2& halfBottom,
              const Vec2& halfTop);

// Adds `proxy` as the skinned root node "BodyShadow", drawn into the shadow
// map only, and makes the node `body` cast no shadow of its own. Returns the
// new node.
int addShadowProxy(Asset& a, int body, const MeshBuilder& proxy);

}  // namespace dc::art
