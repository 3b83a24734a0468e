// Amplitude envelopes, one value a sample.
#pragma once

#include "signal.h"

namespace dc::sfx {

// Attack, decay and release in seconds; sustain a level of the peak. The
// attack rises in a straight line, decay and release fall on a cubic that
// starts steep, which sounds like a natural decay and reaches its end exactly.
struct Adsr {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.6;
  double release = 0.1;
};

// `n` samples: attack, decay, sustain until `hold` seconds from the start,
// then the release (silence once it is over).
Samples adsr(const Adsr& e, double hold, int n, int rate = kRate);

// An exponential decay from 1 that halves every `halfLife` seconds, after
// a straight rise over `attack` seconds.
Samples decay(double halfLife, int n, double attack = 0.0, int rate = kRate);

}  // namespace dc::sfx
