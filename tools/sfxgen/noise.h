// White noise from a fixed seed. A generator of our own (xorshift32): the
// standard library's distributions may give other numbers with another
// standard library, and the committed sounds must not change with one.
#pragma once

#include <cstdint>

namespace dc::sfx {

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

  std::uint32_t nextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

  // Uniform in [-1, 1): the top 24 bits, exact in a double.
  double white() { return static_cast<double>(nextBits() >> 8) / 8388608.0 - 1.0; }

  // Uniform in [0, 1).
  double unit() { return static_cast<double>(nextBits() >> 8) / 16777216.0; }

 private:
  std::uint32_t state_;
};

}  // namespace dc::sfx
