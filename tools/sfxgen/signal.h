// A sound while it is being made: samples in double at the generator's rate,
// and the few ways sounds are combined and finished.
#pragma once

#include <cstdint>
#include <vector>

namespace dc::sfx {

// 22050 Hz: every effect's content lies under 10 kHz (README.md says why).
constexpr int kRate = 22050;

using Samples = std::vector<double>;

// Whole samples in `seconds` at `rate`, rounded to the nearest.
int samplesFor(double seconds, int rate = kRate);

// Adds `src` × gain into `dst` from sample `at` on; what falls past the end of
// `dst` is dropped.
void mixInto(Samples& dst, const Samples& src, double gain = 1.0, int at = 0);

// Adds `src` × gain into `dst` from sample `at` on, wrapping past the end to
// the start: a note's tail near a loop's end rings on at its start, so the
// loop has no seam.
void mixWrapped(Samples& dst, const Samples& src, double gain, int at);

// dst[i] *= by[i] (an envelope applied); `by` as long as `dst`.
void multiply(Samples& dst, const Samples& by);

// Scales the sound so its largest magnitude is `peak` (silence stays silence).
void normalise(Samples& s, double peak);

// Soft saturation, x / (1 + |x|) scaled to keep small signals as they are:
// loud parts of a blast round off instead of clipping.
void saturate(Samples& s, double drive);

// Raised-cosine ramps over the first and the last `seconds`: a one-shot starts
// and ends at zero, so neither end clicks.
void fadeEnds(Samples& s, double fadeInSeconds, double fadeOutSeconds, int rate = kRate);

// 16-bit samples, rounded to the nearest step (half away from zero) and held
// within full scale.
std::vector<std::int16_t> toPcm16(const Samples& s);

}  // namespace dc::sfx
