// Seeded random numbers, the same on every platform and build (no
// std::distribution, whose output differs between standard libraries).
#pragma once

#include <cstdint>

#include "platform/base/math.h"

namespace dc {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed) { setSeed(seed, kDefaultStream); }
  // PCG32's seeding with a stream selector: the reference generator's
  // pcg32_srandom(seed, stream), so outputs can be checked against it.
  void setSeed(uint64_t seed, uint64_t stream);

  uint32_t nextU32();
  // Uniform in [0, 1).
  double next01();
  // Uniform in the closed range [min, max] (either order).
  float range(float min, float max);
  // Uniform point inside the unit disc.
  Vec2 insideUnitCircle();
  // Uniform point inside the unit ball.
  Vec3 insideUnitSphere();

 private:
  static constexpr uint64_t kDefaultStream = 721347520444481703ULL;
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace dc
