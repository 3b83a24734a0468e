// Vector and rotation types shared by every layer, and the few helpers that
// keep NaN out of transforms.
//
// Conventions: Y is up, +Z is an object's forward axis and +X its right axis.
// Rotations are unit quaternions; level files write them as Euler angles in
// degrees, applied Z first, then X, then Y (roll, pitch, yaw).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline const Quat kIdentity{1, 0, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Euler angles in degrees (Z, then X, then Y) to a rotation and back.
Quat eulerDegrees(Vec3 degrees);
Vec3 toEulerDegrees(Quat q);

// The rotation whose forward axis points along `direction` with `up` as up.
// Returns `fallback` when the direction is zero or parallel to `up`, so a
// look at a point straight above or below never produces NaN.
Quat lookRotation(Vec3 direction, Vec3 up, Quat fallback);

// True when every component is finite.
bool isFinite(Vec3 v);
bool isFinite(Quat q);

}  // namespace dc
