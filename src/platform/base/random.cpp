#include "platform/base/random.h"

#include <utility>

namespace dc {

namespace {
// PCG32 (XSH RR, 64-bit state) with the reference multiplier. The default
// stream is fixed, so a seed alone names a sequence.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
}  // namespace

void Random::setSeed(uint64_t seed, uint64_t stream) {
  // The reference seeding: the first step mixes the seed into the state so
  // nearby seeds do not start with nearby outputs.
  inc_ = (stream << 1u) | 1u;
  state_ = 0;
  nextU32();
  state_ += seed;
  nextU32();
}

uint32_t Random::nextU32() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + inc_;
  const auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  const auto rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Random::next01() {
  // 32 bits scaled exactly into a double: never reaches 1.
  return double(nextU32()) * (1.0 / 4294967296.0);
}

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  // Dividing by 2^32 - 1 puts both ends in reach, so the range is closed.
  const double u = double(nextU32()) * (1.0 / 4294967295.0);
  // Products and sums in separate statements: a compiler may not fuse them
  // into one multiply-add, which rounds differently on some phones' CPUs.
  const double offset = (double(max) - double(min)) * u;
  const double value = double(min) + offset;
  // Float rounding of the product may step past an end.
  const float f = float(value);
  return f < min ? min : (f > max ? max : f);
}

Vec2 Random::insideUnitCircle() {
  // Rejection from the square keeps the density uniform and uses no
  // transcendental functions, whose last bits differ between libraries.
  for (;;) {
    const double x = next01() * 2 - 1;
    const double y = next01() * 2 - 1;
    const double xx = x * x, yy = y * y;  // unfused, as in range()
    if (xx + yy < 1) return Vec2(float(x), float(y));
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const double x = next01() * 2 - 1;
    const double y = next01() * 2 - 1;
    const double z = next01() * 2 - 1;
    const double xx = x * x, yy = y * y, zz = z * z;
    if (xx + yy + zz < 1) return Vec3(float(x), float(y), float(z));
  }
}

}  // namespace dc
