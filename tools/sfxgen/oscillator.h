// Oscillators: the four classic waves, driven by a frequency for every sample
// so that sweeps, vibrato and steady tones are one routine.
#pragma once

#include "signal.h"

namespace dc::sfx {

enum class Wave { Sine, Square, Saw, Triangle };

// One sample of `wave` for every entry of `hz`, starting at phase `phase`
// (turns). Square and saw are band-limited at their jumps (polyBLEP): at
// 22050 Hz a naive saw's harmonics fold back below its pitch and sound rough.
Samples oscillate(Wave wave, const Samples& hz, double phase = 0.0, int rate = kRate);

// `n` samples of `hz`.
Samples steadyHz(double hz, int n);

// From `hz`, moving by `semis` semitones over `n` samples; `curve` above 1
// moves slowly first and fast at the end, below 1 the other way.
Samples sweepHz(double hz, double semis, int n, double curve = 1.0);

// Adds a sine vibrato of `depthSemis` at `rateHz` to a frequency track.
void vibrato(Samples& hz, double depthSemis, double rateHz, int rate = kRate);

// The frequency nearest `hz` that fits a whole number of cycles in `n`
// samples: a loop of such tones ends where it starts.
double wholeCyclesHz(double hz, int n, int rate = kRate);

}  // namespace dc::sfx
