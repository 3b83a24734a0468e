/*
 * Maps raw progress to eased progress with closed formulas and keeps no state. evaluate settles
 * both ends first, then picks a formula by enumerator. The power, back and elastic out curves
 * mirror their in curve as 1 - in(1 - t), while bounce starts from its out curve. Both name
 * lookups index one table by enumerator value, so the table and the enum must keep the same order.
 */
#include "platform/time/ease.h"

#include <array>
#include <cmath>

namespace dc {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Penner's overshoot for back eases (about 10 %).
constexpr double kBack = 1.70158;
// Larger than kBack because inOut halves the curve, which would halve the overshoot too.
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas that meet at 1, where n equals d * d. For t = 0.5 the second applies: t becomes
// about -0.0455, and the result is 0.0156 + 0.75 = 0.7656.
double outBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The in-out form of an in curve: the in curve on the first half, its mirror
// on the second.
template <class In>
double inOut(double t, In in) {
  // With a square as the in curve, 0.25 gives 0.25 / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double inPow(double t, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

// Negative until t passes kBack / (kBack + 1), about 0.63, so the value first moves backwards.
double inBack(double t) {
  return t * t * ((kBack + 1) * t - kBack);
}
double inElastic(double t) {
  // The 10.75 offset puts the sine at -1 when t is 1, so the curve arrives at 1.
  return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * (2 * kPi / 3));
}

constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

// A NaN progress fails the first test and gives 0.
double evaluate(Ease ease, double t) {
  // The ends are pinned: expo and elastic only approach them.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  const double u = 1 - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return inPow(t, 2);
    case Ease::OutQuad:
      return 1 - inPow(u, 2);
    case Ease::InOutQuad:
      return inOut(t, [](double x) { return inPow(x, 2); });
    case Ease::InCubic:
      return inPow(t, 3);
    case Ease::OutCubic:
      return 1 - inPow(u, 3);
    case Ease::InOutCubic:
      return inOut(t, [](double x) { return inPow(x, 3); });
    case Ease::InQuart:
      return inPow(t, 4);
    case Ease::OutQuart:
      return 1 - inPow(u, 4);
    case Ease::InOutQuart:
      return inOut(t, [](double x) { return inPow(x, 4); });
    case Ease::InQuint:
      return inPow(t, 5);
    case Ease::OutQuint:
      return 1 - inPow(u, 5);
    case Ease::InOutQuint:
      return inOut(t, [](double x) { return inPow(x, 5); });
    case Ease::InExpo:
      return std::pow(2.0, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo:
      return inOut(t, [](double x) { return std::pow(2.0, 10 * x - 10); });
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - u * u);
    case Ease::InOutCirc:
      return inOut(t, [](double x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InBack:
      return inBack(t);
    case Ease::OutBack:
      return 1 - inBack(u);
    case Ease::InOutBack:
      return inOut(t, [](double x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); });
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return 1 - inElastic(u);
    // At t = 0.5 the sine is -1, so both branches give 0.5 and join without a jump.
    case Ease::InOutElastic:
      // Penner's in-out elastic has its own period (4.5 rather than 3).
      return t < 0.5
                 ? -(std::pow(2.0, 20 * t - 10) * std::sin((20 * t - 11.125) * (2 * kPi / 4.5))) / 2
                 : (std::pow(2.0, -20 * t + 10) * std::sin((20 * t - 11.125) * (2 * kPi / 4.5))) /
                           2 +
                       1;
    case Ease::InBounce:
      return 1 - outBounce(u);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return inOut(t, [](double x) { return 1 - outBounce(1 - x); });
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

std::string_view easeName(Ease ease) {
  const int i = int(ease);
  return i >= 0 && i < kEaseCount ? kNames[size_t(i)] : std::string_view();
}

std::optional<Ease> easeByName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[size_t(i)] == name) return Ease(i);
  return std::nullopt;
}

}  // namespace dc
