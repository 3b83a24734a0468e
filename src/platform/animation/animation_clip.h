// Animation clips: keyed translation, rotation and scale of a model's nodes.
//
// A channel animates one property of one node (the node's index in its
// model). Keys are sampled by their interpolation:
//   Step        the value of the last key at or before the time;
//   Linear      straight between keys (rotations along the shorter arc);
//   CubicSpline Hermite curves through the keys with their tangents (glTF
//               stores in-tangent, value, out-tangent for each key).
// Before the first key a channel holds the first value, after the last key
// the last one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace dc {

// A node's local transform, as a clip writes it.
struct Trs {
  Vec3 translation{0};
  Quat rotation = kIdentity;
  Vec3 scale{1};
  bool operator==(const Trs&) const = default;
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Step, Linear, CubicSpline };

struct AnimationChannel {
  int node = -1;
  ChannelPath path = ChannelPath::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;  // seconds, increasing
  // xyz (translation, scale) or xyzw (rotation); CubicSpline stores three
  // per key: in-tangent, value, out-tangent.
  std::vector<Vec4> values;

  // The value at `time` (xyz, or a unit rotation as xyzw).
  Vec4 sample(float time) const;
  // Writes the sampled value into the matching part of `pose`.
  void apply(float time, Trs& pose) const;
};

struct AnimationClip {
  std::string name;
  std::vector<AnimationChannel> channels;
  float duration = 0;  // the last key time over all channels

  // Recomputes `duration` from the channels' keys.
  void updateDuration();
};

// Between two rotations along the shorter arc; `t` in [0, 1].
Quat slerpShortest(Quat a, Quat b, float t);
// Blends two poses: `t` 0 gives `a`, 1 gives `b`.
Trs blend(const Trs& a, const Trs& b, float t);

}  // namespace dc
