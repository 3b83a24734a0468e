/*
 * Builds frequency tracks and turns them into waves. The track functions work in Hz for each
 * sample, and oscillate adds hz / rate to a running phase counted in turns. Because the phase
 * carries over from sample to sample, a change of frequency bends the wave without a jump.
 */
#include "oscillator.h"

#include <cmath>
#include <cstddef>

#include "det_math.h"

namespace dc::sfx {
namespace {

// The polyBLEP residual: smooths a unit jump at phase 0 over one sample each
// side.
double blep(double t, double dt) {
  // Just after the jump the residual climbs from -1 at t = 0 to 0 at t = dt; just before it, from
  // 0 towards 1.
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double wrap(double t) {
  return t - std::floor(t);
}

}  // namespace

Samples oscillate(Wave wave, const Samples& hz, double phase, int rate) {
  Samples out(hz.size());
  double t = wrap(phase);
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const double dt = hz[i] / rate;
    double v = 0.0;
    switch (wave) {
      case Wave::Sine:
        v = sinTurns(t);
        break;
      case Wave::Square:
        // The rising edge is at phase 0 and the falling one at 0.5, hence the opposite signs. At t
        // = 0 the sum is 1 - 1 = 0, halfway up the edge.
        v = (t < 0.5 ? 1.0 : -1.0) + blep(t, dt) - blep(wrap(t + 0.5), dt);
        break;
      case Wave::Saw:
        v = 2.0 * t - 1.0 - blep(t, dt);
        break;
      case Wave::Triangle:
        v = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        break;
    }
    out[i] = v;
    t = wrap(t + dt);
  }
  return out;
}

Samples steadyHz(double hz, int n) {
  return Samples(static_cast<std::size_t>(n), hz);
}

Samples sweepHz(double hz, double semis, int n, double curve) {
  Samples out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 lands the last sample on the full `semis`; a single sample stays at the
    // start.
    const double u = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    // u^curve without pow: the curves used are whole or halves.
    double shaped = 1.0;
    double c = curve;
    // A curve of 2.5 multiplies by u twice, and the 0.5 left over adds the square root.
    for (; c >= 1.0; c -= 1.0) shaped *= u;
    if (c >= 0.5) shaped *= std::sqrt(u);
    out[i] = hz * semitones(semis * shaped);
  }
  return out;
}

void vibrato(Samples& hz, double depthSemis, double rateHz, int rate) {
  for (std::size_t i = 0; i < hz.size(); ++i) {
    hz[i] *= semitones(depthSemis * sinTurns(rateHz * static_cast<double>(i) / rate));
  }
}

double wholeCyclesHz(double hz, int n, int rate) {
  // At least one cycle is kept. For 110 Hz over 33072 samples at 22050, 164.99 rounds to 165
  // cycles, giving about 110.01 Hz.
  const double cycles = std::floor(hz * n / rate + 0.5);
  return (cycles < 1.0 ? 1.0 : cycles) * rate / n;
}

}  // namespace dc::sfx
