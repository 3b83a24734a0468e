/*
 * Converts between Euler degrees and quaternions, and builds look rotations from three
 * perpendicular axes.
 */
#include "platform/base/math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace dc {

Quat eulerDegrees(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 toEulerDegrees(Quat q) {
  // Inverse of qy * qx * qz: read pitch from the forward axis' height.
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the sine just past 1, where asin gives NaN.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis, so yaw takes
    // both: pitch 90, yaw 30, roll 10 comes back as yaw 20, roll 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return glm::degrees(Vec3{x, y, z});
}

Quat lookRotation(Vec3 direction, Vec3 up, Quat fallback) {
  const float len = glm::length(direction);
  // The negated test also catches a NaN length; an infinite one passes it and is stopped by
  // isFinite.
  if (!(len > 1e-6f) || !isFinite(direction)) return fallback;
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  const float rl = glm::length(r);
  if (!(rl > 1e-6f)) return fallback;
  r /= rl;
  const Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

bool isFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace dc
