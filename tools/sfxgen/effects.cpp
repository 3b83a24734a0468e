// The game's effects: short one-shots made of noise, a few tones and
// envelopes. Each recipe has its own noise seed, so changing one sound leaves
// the others' bytes alone.
#include <cstddef>

#include "det_math.h"
#include "envelope.h"
#include "filter.h"
#include "noise.h"
#include "oscillator.h"
#include "sounds.h"

namespace dc::sfx {
namespace {

Samples whiteNoise(std::uint32_t seed, int n) {
  Noise noise(seed);
  Samples s(static_cast<std::size_t>(n));
  for (double& v : s) v = noise.white();
  return s;
}

// A decaying sine partial: the building block of every metallic ring.
Samples partial(double hz, double halfLife, int n, double attack = 0.0005) {
  Samples s = oscillate(Wave::Sine, steadyHz(hz, n));
  multiply(s, decay(halfLife, n, attack));
  return s;
}

}  // namespace

Sound makeTap() {
  // A soft pop: a sine that drops fast from 620 to 150 Hz, over a breath of
  // low-passed noise for the finger's contact.
  const int n = samplesFor(0.06);
  Samples pop = oscillate(Wave::Sine, sweepHz(620.0, -24.0, n, 0.5));
  multiply(pop, decay(0.012, n, 0.001));
  Samples touch = whiteNoise(0x7A9u, n);
  onePole(touch, Pass::Low, 2500.0);
  multiply(touch, decay(0.003, n));
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, pop);
  mixInto(s, touch, 0.5);
  return oneShot("tap", s, 0.5, 0.001, 0.01);
}

Sound makeClick() {
  // A HUD button: a short, high triangle blip and a tick of bright noise.
  const int n = samplesFor(0.045);
  Samples blip = oscillate(Wave::Triangle, sweepHz(1900.0, -5.0, n));
  multiply(blip, decay(0.006, n, 0.0005));
  Samples tick = whiteNoise(0xC11Cu, n);
  onePole(tick, Pass::High, 3000.0);
  multiply(tick, decay(0.0015, n));
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, blip);
  mixInto(s, tick, 0.4);
  return oneShot("click", s, 0.45, 0.0005, 0.008);
}

Sound makeWhoosh() {
  // Air past the blade: noise through a resonant band-pass whose centre
  // rises from 350 Hz to 2.2 kHz and falls back a little, swelling and
  // dying away as the dash passes.
  const int n = samplesFor(0.25);
  Samples air = whiteNoise(0x5E1Fu, n);
  Samples centre(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / (n - 1);
    // Up three octaves in the first 60 %, then down one.
    const double semis = u < 0.6 ? 32.0 * (u / 0.6) : 32.0 - 10.0 * ((u - 0.6) / 0.4);
    centre[i] = 350.0 * semitones(semis);
  }
  biquad(air, Pass::Band, centre, 1.6);
  onePole(air, Pass::Low, 5000.0);
  Adsr env{0.07, 0.06, 0.7, 0.11};
  multiply(air, adsr(env, 0.13, n));
  return oneShot("whoosh", air, 0.6, 0.004, 0.02);
}

Sound makeCut() {
  // A blade through metal: a burst of bright noise for the slice, then
  // inharmonic partials (a struck blade's modes) that ring and fall a
  // semitone. Its partials stay under 3.2 kHz: the game raises its pitch
  // up to double, which must still sound like steel and not a whistle.
  const int n = samplesFor(0.2);
  Samples slice = whiteNoise(0xC07u, n);
  biquad(slice, Pass::Band, sweepHz(4200.0, -12.0, n, 0.5), 1.2);
  multiply(slice, decay(0.012, n, 0.001));
  Samples ring(static_cast<std::size_t>(n), 0.0);
  const double base = 880.0;
  const struct {
    double ratio, halfLife, gain;
  } modes[] = {{1.0, 0.05, 0.7},
               {1.47, 0.04, 0.6},
               {2.09, 0.035, 0.5},
               {2.76, 0.03, 0.4},
               {3.6, 0.02, 0.25}};
  for (const auto& m : modes) {
    Samples p = oscillate(Wave::Sine, sweepHz(base * m.ratio, -1.0, n));
    multiply(p, decay(m.halfLife, n, 0.002));
    mixInto(ring, p, m.gain);
  }
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, slice, 1.2);
  mixInto(s, ring, 0.6);
  return oneShot("cut", s, 0.8, 0.001, 0.03);
}

Sound makeCoinLand() {
  // A small coin on the ground: a high, quickly damped ring of three
  // inharmonic partials and a tiny click.
  const int n = samplesFor(0.1);
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, partial(2650.0, 0.022, n), 0.6);
  mixInto(s, partial(2650.0 * 1.59, 0.016, n), 0.4);
  mixInto(s, partial(2650.0 * 2.31, 0.01, n), 0.25);
  Samples click = whiteNoise(0xC014u, n);
  onePole(click, Pass::High, 4000.0);
  multiply(click, decay(0.001, n));
  mixInto(s, click, 0.5);
  return oneShot("coin_land", s, 0.5, 0.0005, 0.02);
}

Sound makeCoinPickup() {
  // A bright tick that rises: a square an octave under a sine, both swept
  // up five semitones, short enough to repeat once a coin.
  const int n = samplesFor(0.08);
  Samples hz = sweepHz(1400.0, 5.0, n, 0.5);
  Samples bright = oscillate(Wave::Sine, hz);
  Samples hzLow(hz);
  for (double& f : hzLow) f *= 0.5;
  Samples body = oscillate(Wave::Square, hzLow);
  onePole(body, Pass::Low, 3500.0);
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, bright, 0.7);
  mixInto(s, body, 0.25);
  multiply(s, decay(0.025, n, 0.002));
  return oneShot("coin_pickup", s, 0.55, 0.001, 0.015);
}

Sound makeDoor() {
  // A heavy gate opening: a low rumble of twice low-passed noise under the
  // whole swing, the hinge's creak (a slow saw, so a train of stick-slip
  // pulses, through a resonant band-pass) while it turns, and a dull knock
  // when it stops.
  const int n = samplesFor(0.8);
  Samples rumble = whiteNoise(0xD00Bu, n);
  onePole(rumble, Pass::Low, 160.0);
  onePole(rumble, Pass::Low, 160.0);
  multiply(rumble, adsr(Adsr{0.12, 0.2, 0.6, 0.25}, 0.5, n));

  const int creakN = samplesFor(0.5);
  Samples creakHz = sweepHz(38.0, 7.0, creakN);
  vibrato(creakHz, 2.0, 3.1);
  Samples creak = oscillate(Wave::Saw, creakHz);
  biquad(creak, Pass::Band, sweepHz(700.0, 4.0, creakN), 5.0);
  biquad(creak, Pass::Band, 1400.0, 3.0);
  multiply(creak, adsr(Adsr{0.06, 0.1, 0.8, 0.12}, 0.36, creakN));

  const int knockN = samplesFor(0.2);
  Samples knock = oscillate(Wave::Sine, sweepHz(95.0, -7.0, knockN, 0.5));
  multiply(knock, decay(0.04, knockN, 0.002));

  // Each part scaled to full before the mix, so the gains below are the
  // balance: the creak in front, the knock under it.
  normalise(rumble, 1.0);
  normalise(creak, 1.0);
  normalise(knock, 1.0);
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, rumble, 0.55);
  mixInto(s, creak, 0.5, samplesFor(0.08));
  mixInto(s, knock, 0.45, samplesFor(0.58));
  return oneShot("door", s, 0.75, 0.01, 0.05);
}

Sound makeExplosion() {
  // The barrel: a burst of noise whose low-pass closes from 7 kHz to 250 Hz,
  // a thump (a sine falling from 110 to 35 Hz) and a rumble that outlasts
  // them; saturated so the first instant is loud without a hard clip.
  const int n = samplesFor(0.9);
  Samples burst = whiteNoise(0xB00Bu, n);
  biquad(burst, Pass::Low, sweepHz(7000.0, -58.0, n, 0.5), 0.9);
  multiply(burst, decay(0.09, n, 0.003));
  Samples thump = oscillate(Wave::Sine, sweepHz(110.0, -20.0, n, 0.5));
  multiply(thump, decay(0.11, n, 0.002));
  Samples rumble = whiteNoise(0xB00Cu, n);
  onePole(rumble, Pass::Low, 220.0);
  onePole(rumble, Pass::Low, 220.0);
  multiply(rumble, decay(0.22, n, 0.02));
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, burst, 1.0);
  mixInto(s, thump, 0.9);
  mixInto(s, rumble, 4.0);
  normalise(s, 1.0);
  saturate(s, 2.5);
  return oneShot("explosion", s, 0.9, 0.001, 0.12);
}

Sound makeHit() {
  // The hero against an obstacle: a dull thud (a sine falling from 150 to
  // 50 Hz, a triangle body) and a damped slap of low noise.
  const int n = samplesFor(0.3);
  Samples thud = oscillate(Wave::Sine, sweepHz(150.0, -19.0, n, 0.5));
  multiply(thud, decay(0.05, n, 0.002));
  Samples body = oscillate(Wave::Triangle, steadyHz(92.0, n));
  onePole(body, Pass::Low, 400.0);
  multiply(body, decay(0.035, n, 0.002));
  Samples slap = whiteNoise(0x417u, n);
  onePole(slap, Pass::Low, 900.0);
  multiply(slap, decay(0.015, n, 0.001));
  Samples s(static_cast<std::size_t>(n), 0.0);
  mixInto(s, thud, 1.0);
  mixInto(s, body, 0.6);
  mixInto(s, slap, 1.5);
  return oneShot("hit", s, 0.8, 0.001, 0.05);
}

}  // namespace dc::sfx
