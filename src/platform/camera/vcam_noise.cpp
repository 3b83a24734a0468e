#include "platform/camera/vcam_noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

// [SECTION] Perlin noise

namespace {

// A fixed shuffle of 0..255, made at compile time from a small linear
// congruential generator, so every build hashes the lattice the same way.
constexpr std::array<uint8_t, 256> makePermutation() {
  std::array<uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = uint8_t(i);
  uint32_t state = 0x2545f491u;
  for (int i = 255; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    const int j = int((state >> 8) % uint32_t(i + 1));
    const uint8_t t = p[size_t(i)];
    p[size_t(i)] = p[size_t(j)];
    p[size_t(j)] = t;
  }
  return p;
}

constexpr std::array<uint8_t, 256> kPermutation = makePermutation();

// The slope of the noise at lattice point i, in [-1, 1]. Two rounds of the
// table make the pattern repeat only every 65536 cells.
double gradientAt(int64_t i) {
  const uint8_t low = kPermutation[size_t(i & 255)];
  const uint8_t h = kPermutation[size_t((low + ((i >> 8) & 255)) & 255)];
  return double(h) / 127.5 - 1.0;
}

}  // namespace

double perlinNoise(double x) {
  if (!std::isfinite(x)) return 0;
  const double cell = std::floor(x);
  const double f = x - cell;
  const int64_t i = int64_t(cell);
  // Each lattice point contributes its slope times the distance from it;
  // the quintic fade blends the two with continuous first and second
  // derivatives, so the camera never jerks at a cell border.
  const double a = gradientAt(i) * f;
  const double b = gradientAt(i + 1) * (f - 1);
  const double u = f * f * f * (f * (f * 6 - 15) + 10);
  // The blend peaks at 0.5 (mid-cell, opposite slopes); scale to [-1, 1].
  return 2 * (a + u * (b - a));
}

// [SECTION] VirtualCameraNoise

void VirtualCameraNoise::declareFields(FieldList<VirtualCameraNoise>& f) {
  f.add("amplitudeGain", &VirtualCameraNoise::amplitudeGain_);
  f.add("frequencyGain", &VirtualCameraNoise::frequencyGain_);
  f.add("positionX", &VirtualCameraNoise::positionX);
  f.add("positionY", &VirtualCameraNoise::positionY);
  f.add("positionZ", &VirtualCameraNoise::positionZ);
  f.add("rotationX", &VirtualCameraNoise::rotationX);
  f.add("rotationY", &VirtualCameraNoise::rotationY);
  f.add("rotationZ", &VirtualCameraNoise::rotationZ);
}

std::string VirtualCameraNoise::validateFields() {
  static constexpr const char* kNames[kAxes] = {"positionX", "positionY", "positionZ",
                                                "rotationX", "rotationY", "rotationZ"};
  if (!std::isfinite(amplitudeGain_) || !std::isfinite(frequencyGain_))
    return "amplitudeGain and frequencyGain must be finite";
  for (int axis = 0; axis < kAxes; ++axis) {
    const std::vector<float>& c = channels(axis);
    if (c.size() % 2 != 0)
      return std::string(kNames[axis]) + ": expected [amplitude, frequency] pairs, got " +
             std::to_string(c.size()) + " numbers";
    for (size_t i = 1; i < c.size(); i += 2)
      if (c[i] < 0) return std::string(kNames[axis]) + ": a frequency must not be negative";
  }
  return {};
}

void VirtualCameraNoise::setAmplitudeGain(float gain) {
  if (!std::isfinite(gain) || gain == amplitudeGain_) return;
  amplitudeGain_ = gain;
  if (engine().trace().enabled())
    engine().trace().line("noise").str("object", gameObject().path()).num("amplitudeGain", gain);
}

void VirtualCameraNoise::setFrequencyGain(float gain) {
  if (std::isfinite(gain)) frequencyGain_ = gain;
}

void VirtualCameraNoise::advance(double scaledSeconds) {
  if (std::isfinite(scaledSeconds)) noiseTime_ += scaledSeconds * double(frequencyGain_);
}

const std::vector<float>& VirtualCameraNoise::channels(int axis) const {
  switch (axis) {
    case PositionX:
      return positionX;
    case PositionY:
      return positionY;
    case PositionZ:
      return positionZ;
    case RotationX:
      return rotationX;
    case RotationY:
      return rotationY;
    default:
      return rotationZ;
  }
}

VirtualCameraNoise::Offset VirtualCameraNoise::offset() const {
  float value[kAxes] = {};
  if (amplitudeGain_ != 0) {
    for (int axis = 0; axis < kAxes; ++axis) {
      const std::vector<float>& c = channels(axis);
      double sum = 0;
      for (size_t i = 0; i + 1 < c.size(); i += 2) {
        // Each channel reads its own stretch of the noise, so the axes and
        // layers do not move in step.
        const double phase = 17.31 * axis + 5.77 * double(i / 2) + 0.5;
        sum += double(c[i]) * perlinNoise(noiseTime_ * double(c[i + 1]) + phase);
      }
      value[axis] = float(sum * double(amplitudeGain_));
    }
  }
  return Offset{Vec3{value[PositionX], value[PositionY], value[PositionZ]},
                Vec3{value[RotationX], value[RotationY], value[RotationZ]}};
}

}  // namespace dc
