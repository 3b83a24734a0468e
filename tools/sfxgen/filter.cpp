/*
 * Filters a track in place, with the filter's memory starting from silence on every call. A sound
 * must therefore pass through in one call, since a split would restart that memory. The
 * fixed-cutoff biquad hands its work to the per-sample one.
 */
#include "filter.h"

#include <cstddef>

#include "det_math.h"

namespace dc::sfx {

void onePole(Samples& s, Pass pass, double cutoffHz, int rate) {
  // a = 1 - e^(-2π fc / rate), written with 2^x.
  const double a = 1.0 - exp2Det(-2.0 * kPi * cutoffHz / rate / 0.69314718055994530942);
  double low = 0.0;
  for (double& v : s) {
    low += a * (v - low);
    // High is what the low-pass leaves over, so the two outputs add up to the input.
    v = pass == Pass::High ? v - low : low;
  }
}

void biquad(Samples& s, Pass pass, const Samples& cutoffHz, double q, int rate) {
  // An empty track leaves the sound as it is; size() - 1 below would wrap around.
  if (cutoffHz.empty()) return;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A track shorter than the sound holds its last cutoff, so one entry is enough for a fixed
    // cutoff.
    double fc = cutoffHz[i < cutoffHz.size() ? i : cutoffHz.size() - 1];
    // Kept below Nyquist, where the cookbook's formulas turn over.
    if (fc > 0.45 * rate) fc = 0.45 * rate;
    const double w = fc / rate;  // turns a sample
    const double cw = cosTurns(w);
    const double alpha = sinTurns(w) / (2.0 * q);
    double b0, b1, b2;
    switch (pass) {
      case Pass::Low:
        b1 = 1.0 - cw;
        b0 = b2 = b1 / 2.0;
        break;
      case Pass::High:
        b1 = -(1.0 + cw);
        b0 = b2 = -b1 / 2.0;
        break;
      case Pass::Band:
      default:
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1.0 + alpha;
    const double a1 = -2.0 * cw;
    const double a2 = 1.0 - alpha;
    const double x = s[i];
    const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    // The older values move first, or x2 and y2 would receive the newest ones.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    s[i] = y;
  }
}

void biquad(Samples& s, Pass pass, double cutoffHz, double q, int rate) {
  biquad(s, pass, Samples{cutoffHz}, q, rate);
}

}  // namespace dc::sfx
