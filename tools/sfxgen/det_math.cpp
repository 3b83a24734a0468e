#include "det_math.h"

#include <cmath>

namespace dc::sfx {
namespace {

// sin(y) for |y| ≤ π/2 by its series to y^17: the first term left out is
// below 1e-11 there, far under a 16-bit step (3e-5).
double sinQuarter(double y) {
  const double y2 = y * y;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * y2 - 1.0 / 1307674368000.0;  // 1/15!
  p = p * y2 + 1.0 / 6227020800.0;
  p = p * y2 - 1.0 / 39916800.0;
  p = p * y2 + 1.0 / 362880.0;
  p = p * y2 - 1.0 / 5040.0;
  p = p * y2 + 1.0 / 120.0;
  p = p * y2 - 1.0 / 6.0;
  p = p * y2 + 1.0;
  return p * y;
}

}  // namespace

double sinTurns(double turns) {
  // floor and the subtractions below are exact in binary floating point.
  const double t = turns - std::floor(turns);  // [0, 1)
  double x;                                    // the same sine, within a quarter turn of 0
  if (t < 0.25) {
    x = t;
  } else if (t < 0.75) {
    x = 0.5 - t;
  } else {
    x = t - 1.0;
  }
  return sinQuarter(2.0 * kPi * x);
}

double cosTurns(double turns) {
  return sinTurns(turns + 0.25);
}

double exp2Det(double x) {
  const double n = std::floor(x);
  const double y = (x - n) * 0.69314718055994530942;  // [0, ln 2)
  // e^y by its series to y^13 (the rest is below 1e-12 on [0, ln 2)).
  double p = 1.0;
  for (int k = 13; k >= 1; --k) p = 1.0 + p * y / k;
  return std::ldexp(p, static_cast<int>(n));
}

}  // namespace dc::sfx
