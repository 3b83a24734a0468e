/*
 * Evaluates keyed animation channels at a given time and mixes two node transforms. apply() takes
 * its value from sample() and overwrites one part of a Trs, leaving the other two as they were, so
 * a caller sets rest values first. Rotations are stored in the keys as xyzw vectors and become
 * quaternions for slerping and for the pose. updateDuration() has to run again whenever the keys
 * change.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace dc {

namespace {

// The Quat constructor takes w first, while the keys store it last.
Quat toQuat(Vec4 v) {
  return Quat(v.w, v.x, v.y, v.z);
}
Vec4 toVec4(Quat q) {
  return Vec4(q.x, q.y, q.z, q.w);
}

Vec4 normalizedRotation(Vec4 v) {
  const float len = glm::length(v);
  // A vector too short to normalise becomes the identity rotation instead of dividing by about
  // zero.
  return len > 1e-12f ? v / len : Vec4(0, 0, 0, 1);
}

}  // namespace

Quat slerpShortest(Quat a, Quat b, float t) {
  float d = glm::dot(a, b);
  // q and -q are the same rotation; a negative dot means the long way round, so one side is
  // negated.
  if (d < 0) {
    b = -b;
    d = -d;
  }
  // Nearly equal rotations: the arc formula divides by ~0, a straight blend is exact enough.
  if (d > 0.9995f)
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
  // Rounding can lift the dot above 1, where acos gives NaN.
  const float theta = std::acos(std::min(d, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

Trs blend(const Trs& a, const Trs& b, float t) {
  return Trs{a.translation + (b.translation - a.translation) * t,
             slerpShortest(a.rotation, b.rotation, t), a.scale + (b.scale - a.scale) * t};
}

Vec4 AnimationChannel::sample(float time) const {
  const bool cubic = interpolation == Interpolation::CubicSpline;
  const size_t stride = cubic ? 3 : 1;
  const size_t n = times.size();
  // Too few values for the keys yields a neutral value, so the indexing below stays in bounds.
  if (n == 0 || values.size() < n * stride)
    return path == ChannelPath::Rotation ? Vec4(0, 0, 0, 1) : Vec4(0);
  auto value = [&](size_t key) { return values[key * stride + (cubic ? 1 : 0)]; };
  auto finish = [&](Vec4 v) { return path == ChannelPath::Rotation ? normalizedRotation(v) : v; };

  if (time <= times.front() || n == 1) return finish(value(0));
  // Returning here guarantees that key k + 1 exists below.
  if (time >= times.back()) return finish(value(n - 1));
  // The key at or before `time`: times[k] <= time < times[k + 1].
  const size_t k = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  const float t0 = times[k], t1 = times[k + 1];
  const float span = t1 - t0;
  // With keys at 0, 1 and 3 and time 1.5, k is 1 and u is 0.5 / 2 = 0.25.
  const float u = span > 0 ? (time - t0) / span : 0;
  switch (interpolation) {
    case Interpolation::Step:
      return finish(value(k));
    case Interpolation::Linear:
      if (path == ChannelPath::Rotation)
        return toVec4(slerpShortest(toQuat(value(k)), toQuat(value(k + 1)), u));
      return value(k) + (value(k + 1) - value(k)) * u;
    case Interpolation::CubicSpline: {
      const Vec4 p0 = value(k), p1 = value(k + 1);
      // Tangents are per second; multiplying by the span fits them to u, which runs from 0 to 1.
      const Vec4 m0 = values[k * 3 + 2] * span;    // out-tangent of key k
      const Vec4 m1 = values[(k + 1) * 3] * span;  // in-tangent of key k + 1
      const float u2 = u * u, u3 = u2 * u;
      return finish((2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 +
                    (u3 - u2) * m1);
    }
  }
  return finish(value(k));
}

void AnimationChannel::apply(float time, Trs& pose) const {
  const Vec4 v = sample(time);
  switch (path) {
    case ChannelPath::Translation:
      pose.translation = Vec3(v);
      break;
    case ChannelPath::Rotation:
      pose.rotation = toQuat(v);
      break;
    case ChannelPath::Scale:
      pose.scale = Vec3(v);
      break;
  }
}

void AnimationClip::updateDuration() {
  duration = 0;
  // Reading just the last key relies on times increasing; without any keys the duration stays 0.
  for (const AnimationChannel& c : channels)
    if (!c.times.empty()) duration = std::max(duration, c.times.back());
}

}  // namespace dc
