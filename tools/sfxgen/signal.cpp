/*
 * Combines and finishes sample tracks in place, then converts them to integers. Mixing only adds
 * and sets no limit, so sums may pass 1 while a sound is being built. Scaling with normalise
 * before toPcm16 keeps the peaks from being cut flat by its clamp.
 */
#include "signal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "det_math.h"

namespace dc::sfx {

int samplesFor(double seconds, int rate) {
  return static_cast<int>(std::floor(seconds * rate + 0.5));
}

void mixInto(Samples& dst, const Samples& src, double gain, int at) {
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::size_t to = static_cast<std::size_t>(at) + i;
    if (to >= dst.size()) break;
    dst[to] += src[i] * gain;
  }
}

void mixWrapped(Samples& dst, const Samples& src, double gain, int at) {
  // The remainder below needs a length above zero.
  if (dst.empty()) return;
  std::size_t to = static_cast<std::size_t>(at) % dst.size();
  for (double v : src) {
    dst[to] += v * gain;
    // Wrapping at each step lets a source longer than the loop go round several times.
    if (++to == dst.size()) to = 0;
  }
}

void multiply(Samples& dst, const Samples& by) {
  for (std::size_t i = 0; i < dst.size() && i < by.size(); ++i) dst[i] *= by[i];
}

void normalise(Samples& s, double peak) {
  double most = 0.0;
  for (double v : s) most = std::max(most, std::fabs(v));
  // Silence has no peak to divide by.
  if (most == 0.0) return;
  const double k = peak / most;
  for (double& v : s) v *= k;
}

void saturate(Samples& s, double drive) {
  for (double& v : s) {
    const double x = v * drive;
    // Dividing by `drive` again keeps the slope near zero at 1 and holds the output under 1 /
    // drive: v = 0.5 with drive 2 gives 0.5 / 2 = 0.25.
    v = x / (1.0 + std::fabs(x)) / drive;
  }
}

void fadeEnds(Samples& s, double fadeInSeconds, double fadeOutSeconds, int rate) {
  const int n = static_cast<int>(s.size());
  // Fades longer than the sound are cut to its length. A fade of no samples skips its loop, and
  // with it the division by zero.
  const int in = std::min(n, samplesFor(fadeInSeconds, rate));
  const int out = std::min(n, samplesFor(fadeOutSeconds, rate));
  // The ramp reaches 0 at the outermost sample itself.
  for (int i = 0; i < in; ++i) s[i] *= 0.5 - 0.5 * cosTurns(0.5 * i / in);
  for (int i = 0; i < out; ++i) s[n - 1 - i] *= 0.5 - 0.5 * cosTurns(0.5 * i / out);
}

std::vector<std::int16_t> toPcm16(const Samples& s) {
  std::vector<std::int16_t> out;
  out.reserve(s.size());
  for (double v : s) {
    const double scaled = v * 32767.0;
    // Negative values are rounded by magnitude, so -2.5 becomes -3 just as 2.5 becomes 3.
    const double r = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    out.push_back(static_cast<std::int16_t>(std::clamp(r, -32767.0, 32767.0)));
  }
  return out;
}

}  // namespace dc::sfx
