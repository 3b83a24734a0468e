/*
 * Computes gain curves from the time i / rate, for multiplying onto a wave of the same length.
 */
#include "envelope.h"

#include <cstddef>

#include "det_math.h"

namespace dc::sfx {
namespace {

// 1 at u = 0 falling to 0 at u = 1, steep first.
double fall(double u) {
  const double r = 1.0 - u;
  return r * r * r;
}

}  // namespace

Samples adsr(const Adsr& e, double hold, int n, int rate) {
  Samples out(static_cast<std::size_t>(n));
  const double attackEnd = e.attack;
  const double decayEnd = attackEnd + e.decay;
  // A hold shorter than attack plus decay is stretched to their end: attack 0.01, decay 0.08 and
  // hold 0.05 start the release at 0.09.
  const double releaseStart = hold > decayEnd ? hold : decayEnd;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double level;
    // The strict comparisons skip a stage of zero length, so its division never runs.
    if (t < attackEnd) {
      level = t / e.attack;
    } else if (t < decayEnd) {
      level = e.sustain + (1.0 - e.sustain) * fall((t - attackEnd) / e.decay);
    } else if (t < releaseStart) {
      level = e.sustain;
    } else if (t < releaseStart + e.release) {
      level = e.sustain * fall((t - releaseStart) / e.release);
    } else {
      level = 0.0;
    }
    out[i] = level;
  }
  return out;
}

Samples decay(double halfLife, int n, double attack, int rate) {
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    if (t < attack) {
      out[i] = t / attack;
    } else {
      // The exponent is 0 where the attack ends, so the two parts meet at 1.
      out[i] = exp2Det(-(t - attack) / halfLife);
    }
  }
  return out;
}

}  // namespace dc::sfx
