// Filters: one-pole low- and high-pass for gentle slopes, and the biquads of
// the audio-EQ cookbook (low-pass, high-pass, band-pass) for resonant ones.
// Each takes a cutoff for every sample, so a filter sweep is a track of
// cutoffs.
#pragma once

#include "signal.h"

namespace dc::sfx {

enum class Pass { Low, High, Band };

// 6 dB an octave.
void onePole(Samples& s, Pass pass, double cutoffHz, int rate = kRate);

// 12 dB an octave, resonance `q` (0.707 is flat); Band keeps 0 dB at its
// centre. `cutoffHz` has one entry a sample.
void biquad(Samples& s, Pass pass, const Samples& cutoffHz, double q, int rate = kRate);
void biquad(Samples& s, Pass pass, double cutoffHz, double q, int rate = kRate);

}  // namespace dc::sfx
