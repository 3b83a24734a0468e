// The few transcendental functions the synthesiser needs, computed by our own
// range reduction and polynomials from +, -, * and / alone. libm's sin and
// exp may differ in their last bit between library versions, and a generator
// whose committed output is checked byte for byte cannot lean on them.
#pragma once

namespace dc::sfx {

constexpr double kPi = 3.14159265358979323846;

// sin(2π · turns): phases are kept in turns, so an oscillator never carries
// a large multiple of π.
double sinTurns(double turns);
double cosTurns(double turns);

// 2^x.
double exp2Det(double x);

// The frequency ratio of `n` equal-tempered semitones.
inline double semitones(double n) {
  return exp2Det(n / 12.0);
}

// The frequency of a MIDI note (69 = A4 = 440 Hz).
inline double midiHz(double note) {
  return 440.0 * semitones(note - 69.0);
}

}  // namespace dc::sfx
