#include "render/sun_texels.h"

#include "render/gpu_mesh.h"

namespace dc::gl {

TexelRect SunTexels::reached(const MeshItem& item, int margin) const {
  if (item.palette >= 0) return under(item.posedMin, item.posedMax, Mat4(1), margin);
  const auto [lo, hi] = sphereSeen(item.sphere);
  const TexelRect sphere = between(lo, hi, margin);
  const TexelRect box = under(item.mesh->boxMin, item.mesh->boxMax, item.model, margin);
  return {glm::max(sphere.min, box.min), glm::min(sphere.max, box.max)};
}

TexelRect SunTexels::under(Vec3 boxMin, Vec3 boxMax, const Mat4& model, int margin) const {
  const Mat4 m = light_ * model;
  Vec2 lo(1e30f), hi(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 local = glm::mix(
        boxMin, boxMax, Vec3(float(corner & 1), float((corner >> 1) & 1), float(corner >> 2)));
    const Vec2 p = Vec2(m * Vec4(local, 1));
    lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
  return between(lo, hi, margin);
}

// A sphere's square in the sun's clip space (x and y).
std::pair<Vec2, Vec2> SunTexels::sphereSeen(const Vec4& sphere) const {
  const Vec2 centre = Vec2(light_ * Vec4(Vec3(sphere), 1));
  // How far the sphere reaches along each of the map's axes (a row of the
  // sun's matrix, which is orthographic).
  const Vec2 reach = sphere.w * Vec2(glm::length(Vec3(light_[0][0], light_[1][0], light_[2][0])),
                                     glm::length(Vec3(light_[0][1], light_[1][1], light_[2][1])));
  return {centre - reach, centre + reach};
}

// The map's texels from `lo` to `hi` (the sun's clip space), `margin` more
// on every side, inside the map.
TexelRect SunTexels::between(Vec2 lo, Vec2 hi, int margin) const {
  const float size = float(mapSize_);
  return {
      glm::max(glm::ivec2(glm::floor((lo * 0.5f + 0.5f) * size)) - margin, glm::ivec2(0)),
      glm::min(glm::ivec2(glm::ceil((hi * 0.5f + 0.5f) * size)) + margin, glm::ivec2(mapSize_))};
}

}  // namespace dc::gl
