// The noise stage of a virtual camera: layered Perlin noise that shakes the
// pose the camera hands to the main camera.
//
// [SECTION] Perlin noise        — smooth 1D gradient noise in [-1, 1]
// [SECTION] VirtualCameraNoise  — the stage: a noise profile and two gains
//
// A stage sits beside its VirtualCamera on the same object (vcam.h); the
// camera's noiseStage() finds it. Level files set it as "VirtualCameraNoise":
//
//   {"type": "VirtualCameraNoise", "fields": {
//     "amplitudeGain": 0, "frequencyGain": 1,
//     "positionX": [0.15, 1.3, 0.05, 4.1],   // [amplitude, frequency] pairs
//     "positionY": [0.15, 1.7],
//     "rotationZ": [1.5, 0.9]}}
//
// Each of the six axes (position x, y, z in the camera's own axes, rotation
// about its own x, y, z) is a list of channels, each an amplitude (world
// units, or degrees for rotations) and a frequency (noise cells per second).
// An axis's offset is amplitudeGain × the sum over its channels of
// amplitude × noise(noise time × frequency + the channel's own phase).
// The noise time runs on scaled game time × frequencyGain, so changing the
// frequency gain changes the pace from now on without a jump.
#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

// [SECTION] Perlin noise
// Ken Perlin's gradient noise on a line: 0 at every whole number, smooth
// (its first and second derivatives are continuous) and within [-1, 1].
// The same on every platform and build.
double perlinNoise(double x);

// [SECTION] VirtualCameraNoise
class VirtualCameraNoise : public Component {
 public:
  // The six axes of a profile, in the order `offset` reads them.
  enum Axis { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, kAxes };

  // The noise profile: per axis, [amplitude, frequency] pairs.
  std::vector<float> positionX, positionY, positionZ;
  std::vector<float> rotationX, rotationY, rotationZ;

  static void declareFields(FieldList<VirtualCameraNoise>& f);
  // Refuses a channel list that is not whole pairs, a negative frequency
  // and a non-finite gain.
  std::string validateFields();

  // The scale of the whole profile; 0 leaves the camera still. A change
  // writes a `noise` trace line with the object's path and the new gain.
  float amplitudeGain() const { return amplitudeGain_; }
  void setAmplitudeGain(float gain);
  float frequencyGain() const { return frequencyGain_; }
  void setFrequencyGain(float gain);

  // Seconds of noise time run so far (scaled time × frequencyGain).
  double noiseTime() const { return noiseTime_; }
  // Runs the noise time on by `scaledSeconds` of game time.
  void advance(double scaledSeconds);

  struct Offset {
    Vec3 position{0};  // in the camera's own axes
    Vec3 rotation{0};  // Euler degrees, applied in the camera's own frame
  };
  // The offset at the present noise time.
  Offset offset() const;

 private:
  const std::vector<float>& channels(int axis) const;

  float amplitudeGain_ = 1;
  float frequencyGain_ = 1;
  double noiseTime_ = 0;
};

}  // namespace dc
