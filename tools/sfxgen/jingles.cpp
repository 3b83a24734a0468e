// The tunes: the failure sting, the win jingle, fever's start and loop, and
// the music loop. Notes are MIDI numbers (60 = middle C).
#include <cstddef>

#include "det_math.h"
#include "envelope.h"
#include "filter.h"
#include "noise.h"
#include "oscillator.h"
#include "sounds.h"

namespace dc::sfx {
namespace {

// One note: `wave` at `midi`, low-passed at `brightness` Hz, shaped by `env`
// held for `hold` seconds, `length` seconds long in all.
Samples note(Wave wave, double midi, double length, const Adsr& env, double hold, double brightness,
             int rate = kRate) {
  const int n = samplesFor(length, rate);
  Samples s = oscillate(wave, steadyHz(midiHz(midi), n), 0.0, rate);
  onePole(s, Pass::Low, brightness, rate);
  multiply(s, adsr(env, hold, n, rate));
  return s;
}

// A note with a touch of its octave above, for a brighter, fuller voice.
Samples bell(double midi, double length, const Adsr& env, double hold, int rate = kRate) {
  Samples s = note(Wave::Triangle, midi, length, env, hold, 6000.0, rate);
  mixInto(s, note(Wave::Sine, midi + 12, length, env, hold * 0.6, 8000.0, rate), 0.35);
  return s;
}

}  // namespace

Sound makeSting() {
  // Out of moves: G, E-flat, C descending (C minor), the last note held and
  // drooping a half step, on a muted square voice.
  const int n = samplesFor(1.0);
  Samples s(static_cast<std::size_t>(n), 0.0);
  const Adsr env{0.01, 0.08, 0.7, 0.12};
  mixInto(s, note(Wave::Square, 67, 0.3, env, 0.14, 1800.0), 0.5, 0);
  mixInto(s, note(Wave::Triangle, 55, 0.3, env, 0.14, 1800.0), 0.5, 0);
  mixInto(s, note(Wave::Square, 63, 0.3, env, 0.14, 1800.0), 0.5, samplesFor(0.18));
  mixInto(s, note(Wave::Triangle, 51, 0.3, env, 0.14, 1800.0), 0.5, samplesFor(0.18));
  const int lastN = samplesFor(0.64);
  const int lastAt = samplesFor(0.36);
  Samples lastHz = sweepHz(midiHz(60), -1.0, lastN, 2.0);
  vibrato(lastHz, 0.15, 5.5);
  Samples last = oscillate(Wave::Square, lastHz);
  Samples lastLow(lastHz);
  for (double& f : lastLow) f *= 0.5;
  mixInto(last, oscillate(Wave::Triangle, lastLow), 1.0);
  onePole(last, Pass::Low, 1500.0);
  multiply(last, adsr(Adsr{0.01, 0.15, 0.6, 0.3}, 0.3, lastN));
  mixInto(s, last, 0.5, lastAt);
  return oneShot("sting", s, 0.7, 0.002, 0.03);
}

Sound makeWin() {
  // The level is won: C, E, G, C' rising a tenth of a second apart (C
  // major), then the whole chord rings with the top C on top.
  const int n = samplesFor(1.2);
  Samples s(static_cast<std::size_t>(n), 0.0);
  const double notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    const double at = 0.1 * k;
    const double length = 1.2 - at;
    const bool top = k == 3;
    // Every note rings until 0.75 s, so the chord sounds whole before it fades.
    const Adsr env{0.005, top ? 0.2 : 0.12, top ? 0.5 : 0.35, 0.4};
    mixInto(s, bell(notes[k], length, env, 0.75 - at), 0.5, samplesFor(at));
  }
  // A low C under the chord's arrival.
  mixInto(s, note(Wave::Triangle, 48, 0.9, Adsr{0.01, 0.2, 0.5, 0.4}, 0.45, 1200.0), 0.5,
          samplesFor(0.3));
  return oneShot("win", s, 0.75, 0.002, 0.05);
}

Sound makeFeverStart() {
  // Fever: a saw rising three octaves through an opening low-pass, and a
  // sparkle of short high sine pings scattered over its second half.
  const int n = samplesFor(0.6);
  Samples hz = sweepHz(180.0, 36.0, n, 2.0);
  Samples rise = oscillate(Wave::Saw, hz);
  Samples cutoff(hz);
  for (double& f : cutoff) f *= 3.0;
  biquad(rise, Pass::Low, cutoff, 2.0);
  multiply(rise, adsr(Adsr{0.05, 0.1, 0.8, 0.2}, 0.4, n));

  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, rise, 0.6);
  Noise scatter(0xF3u);
  for (int k = 0; k < 12; ++k) {
    const double at = 0.22 + 0.3 * scatter.unit();
    const double hzPing = 2500.0 + 2500.0 * scatter.unit();
    const int pingN = samplesFor(0.06);
    Samples ping = oscillate(Wave::Sine, steadyHz(hzPing, pingN));
    multiply(ping, decay(0.012, pingN, 0.001));
    mixInto(s, ping, 0.25, samplesFor(at));
  }
  return oneShot("fever_start", s, 0.7, 0.002, 0.04);
}

Sound makeFeverLoop() {
  // While fever lasts: eight steps of 3/16 s (160 beats a minute in
  // eighths) over a drone on A. The drone's tones and its tremolo make whole
  // cycles in the loop, and each pluck's tail past the end rings on at the
  // start, so the loop has no seam.
  constexpr int kSteps = 8;
  const int step = samplesFor(0.1875);
  const int n = kSteps * step;
  Samples s(static_cast<std::size_t>(n), 0.0);

  Samples drone = oscillate(Wave::Triangle, steadyHz(wholeCyclesHz(110.0, n), n));
  mixInto(drone, oscillate(Wave::Sine, steadyHz(wholeCyclesHz(164.8, n), n)), 0.6);
  const double tremoloHz = wholeCyclesHz(16.0 / 3.0, n);  // once a step
  for (int i = 0; i < n; ++i)
    drone[i] *= 0.75 + 0.25 * cosTurns(tremoloHz * static_cast<double>(i) / kRate);
  mixInto(s, drone, 0.35);

  // A major arpeggio up and down, with a noise hat on the off-steps.
  const double arp[kSteps] = {69, 73, 76, 81, 76, 73, 69, 76};
  const Adsr pluck{0.003, 0.09, 0.2, 0.12};
  for (int k = 0; k < kSteps; ++k) {
    Samples p = note(Wave::Square, arp[k], 0.36, pluck, 0.12, 2600.0);
    mixWrapped(s, p, 0.22, k * step);
    if (k % 2 == 1) {
      const int hatN = samplesFor(0.05);
      Noise noise(0x4A7u + static_cast<std::uint32_t>(k));
      Samples hat(static_cast<std::size_t>(hatN));
      for (double& v : hat) v = noise.white();
      biquad(hat, Pass::High, 6000.0, 0.8);
      multiply(hat, decay(0.008, hatN, 0.0005));
      mixWrapped(s, hat, 0.25, k * step);
    }
  }
  normalise(s, 0.5);
  return Sound{"fever_loop", kRate, true, toPcm16(s)};
}

Sound makeMusic() {
  // A short loop under the levels, at half the effects' rate: its bass and
  // soft lead have nothing above 5 kHz, and the whole 3.2 s fits the sounds'
  // budget only so. Two bars of four at 150 beats a minute: A minor, F, C, G
  // in half-bar chords; a plucked bass on the beat and an arpeggio in
  // eighths, every tail wrapped to the loop's start.
  constexpr int kRateMusic = kRate / 2;
  constexpr int kEighths = 16;
  const int eighth = samplesFor(0.2, kRateMusic);
  const int n = kEighths * eighth;
  Samples s(static_cast<std::size_t>(n), 0.0);
  const double roots[4] = {45, 41, 48, 43};                                  // A2 F2 C3 G2
  const double chords[4][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}};  // minor, majors
  const Adsr bassEnv{0.005, 0.15, 0.4, 0.1};
  const Adsr leadEnv{0.004, 0.12, 0.25, 0.15};
  for (int e = 0; e < kEighths; ++e) {
    const int chord = e / 4;
    if (e % 2 == 0) {
      Samples b = note(Wave::Saw, roots[chord], 0.4, bassEnv, 0.22, 500.0, kRateMusic);
      mixWrapped(s, b, 0.45, e * eighth);
    }
    const double pitch = roots[chord] + 24 + chords[chord][e % 3];
    Samples lead = bell(pitch, 0.45, leadEnv, 0.1, kRateMusic);
    mixWrapped(s, lead, 0.22, e * eighth);
  }
  normalise(s, 0.5);
  return Sound{"music", kRateMusic, true, toPcm16(s)};
}

}  // namespace dc::sfx
