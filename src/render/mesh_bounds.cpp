#include "render/mesh_bounds.h"

#include <algorithm>

#include "render/gpu_mesh.h"

namespace dc::gl {

Vec4 sphereThrough(const Mat4& m, const float sphere[4]) {
  const Vec3 c = Vec3(m * Vec4(sphere[0], sphere[1], sphere[2], 1));
  const float scale =
      std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  return Vec4(c, sphere[3] * scale);
}

// Every skinned vertex is a weighted mean of where the joints that carry it
// would carry it alone, so it lies in the box around each joint's sphere
// carried by that joint (and the sphere of the vertices no joint carries,
// carried by the object).
std::pair<Vec3, Vec3> posedBox(const GpuMesh& mesh, const Mat4& model,
                               const std::vector<Mat4>& joints) {
  Vec3 lo(1e30f), hi(-1e30f);
  auto add = [&](const Mat4& m, const Vec4& sphere) {
    if (sphere.w < 0) return;
    const float part[4] = {sphere.x, sphere.y, sphere.z, sphere.w};
    const Vec4 s = sphereThrough(m, part);
    lo = glm::min(lo, Vec3(s) - s.w);
    hi = glm::max(hi, Vec3(s) + s.w);
  };
  add(model, mesh.unjointedBounds);
  for (size_t j = 0; j < joints.size() && j < mesh.jointBounds.size(); ++j)
    add(joints[j], mesh.jointBounds[j]);
  if (lo.x > hi.x) {
    const Vec4 s = sphereThrough(model, mesh.bounds);
    return {Vec3(s) - s.w, Vec3(s) + s.w};
  }
  return {lo, hi};
}

}  // namespace dc::gl
