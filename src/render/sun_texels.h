// Which texels of the sun's shadow map a mesh reaches: for the prints its
// casters leave (shadow_pass.h) and for the meshes no shadow reaches
// (shadow_receivers.h).
#pragma once

#include <utility>

#include "platform/base/math.h"
#include "render/draw_list.h"
#include "render/shadow_updates.h"

namespace dc::gl {

class SunTexels {
 public:
  // Through `light`, the sun's view-projection, into a map of `mapSize`
  // texels square.
  SunTexels(const Mat4& light, int mapSize) : light_(light), mapSize_(mapSize) {}

  // Where a mesh's vertices can be as the sun sees it: a posed mesh's box,
  // or where both a static mesh's box and its sphere reach (either holds
  // every vertex; the box is tighter for a flat tile, the sphere for a long
  // thing turned across the sun). `margin` texels wider.
  TexelRect reached(const MeshItem& item, int margin) const;
  // The texels under a box in `model`'s space, `margin` more on every side.
  TexelRect under(Vec3 boxMin, Vec3 boxMax, const Mat4& model, int margin) const;

 private:
  std::pair<Vec2, Vec2> sphereSeen(const Vec4& sphere) const;
  TexelRect between(Vec2 lo, Vec2 hi, int margin) const;

  Mat4 light_;
  int mapSize_;
};

}  // namespace dc::gl
