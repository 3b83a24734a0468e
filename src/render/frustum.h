// The six planes of a view-projection's frustum, pointing inwards, for
// culling by bounding sphere.
#pragma once

#include <array>

#include "platform/base/math.h"

namespace dc::gl {

struct Frustum {
  std::array<Vec4, 6> planes;
  explicit Frustum(const Mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  bool sees(const Vec4& sphere) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), Vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
  }
};

}  // namespace dc::gl
