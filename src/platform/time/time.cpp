#include "platform/time/time.h"

#include <algorithm>
#include <cmath>

#include "platform/base/trace.h"

namespace dc {

double Time::exact(float seconds) {
  const double d = seconds;
  if (d == 0 || !std::isfinite(d)) return d;
  // A whole number of fewer than 8 digits comes back as it is (every step
  // below is exact for it), and speeds and lengths of 1 are read every frame.
  if (d == std::trunc(d) && std::abs(d) < 1e7) return d;
  // Round to 7 significant digits, the precision a float can carry, and keep
  // the result only if it is the same float: 0.2f becomes 0.2 exactly.
  const int exponent = int(std::floor(std::log10(std::abs(d))));
  const double scale = std::pow(10.0, 6 - exponent);
  const double rounded = std::nearbyint(d * scale) / scale;
  return float(rounded) == seconds ? rounded : d;
}

void Time::setTimeScale(float scale) {
  timeScale_ = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
  traceScale();
}

void Time::setFixedDeltaTime(float step) {
  if (std::isfinite(step) && step >= 0) fixedDelta_ = step;
  traceScale();
}

void Time::reset(Trace* trace) {
  frame_ = 0;
  clock_ = unscaledClock_ = 0;
  scaledDelta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  appliedScale_ = 1;
  fixedDelta_ = 0.02f;
  trace_ = trace;
}

void Time::beginFrame(double unscaled) {
  const double d = std::isfinite(unscaled) ? std::clamp(unscaled, 0.0, kMaxFrame) : 0.0;
  ++frame_;
  // The scale written during the previous frame applies from this one on.
  appliedScale_ = exact(timeScale_);
  unscaledDelta_ = d;
  scaledDelta_ = d * appliedScale_;
  unscaledClock_ += d;
  clock_ += scaledDelta_;
}

void Time::beginPausedFrame(double unscaled) {
  const double d = std::isfinite(unscaled) ? std::clamp(unscaled, 0.0, kMaxFrame) : 0.0;
  ++frame_;
  unscaledDelta_ = d;
  scaledDelta_ = 0;
  unscaledClock_ += d;
}

void Time::traceScale() {
  if (trace_) trace_->timescale(exact(timeScale_), exact(fixedDelta_));
}

}  // namespace dc
