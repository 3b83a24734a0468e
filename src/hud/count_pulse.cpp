/*
 * Reads the label's number every frame and, when it has risen, scales the object up and back along
 * half a sine wave. The first number read only sets the baseline, and a fall starts nothing.
 */
#include "hud/count_pulse.h"

#include <cmath>

#include "platform/core/scene.h"
#include "platform/hud/text_label.h"
#include "platform/time/time.h"

namespace dc {

void CountPulse::declareFields(FieldList<CountPulse>& f) {
  f.add("peakScale", &CountPulse::peakScale);
  f.add("duration", &CountPulse::duration);
}

std::string CountPulse::validateFields() const {
  // Written as a negated test so that NaN is refused too.
  if (!(peakScale > 0 && std::isfinite(peakScale))) return "field 'peakScale' must be above 0";
  if (!(duration > 0 && std::isfinite(duration))) return "field 'duration' must be above 0";
  return {};
}

std::optional<int64_t> shownNumber(const std::string& text) {
  int64_t value = 0;
  bool digit = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    // Leaves room for one more digit of up to 9, so the next line cannot overflow.
    if (value > (INT64_MAX - 9) / 10) return std::nullopt;  // not a counter's number
    value = value * 10 + (c - '0');
    digit = true;
  }
  if (!digit) return std::nullopt;
  return !text.empty() && text.front() == '-' ? -value : value;
}

void CountPulse::update() {
  GameObject& self = gameObject();
  if (const auto* label = self.getComponent<TextLabel>()) {
    const auto now = shownNumber(label->text());
    if (now && shown_ && *now > *shown_) {
      // A rise during a swell starts it again from where the object rests.
      if (!swelling_) rest_ = self.localScale();
      swelling_ = true;
      elapsed_ = 0;
    }
    // Text without a number keeps the last one for the next comparison.
    if (now) shown_ = now;
  }
  if (!swelling_) return;
  elapsed_ += float(Time::unscaledDelta());
  if (elapsed_ >= duration) {
    swelling_ = false;
    self.setLocalScale(rest_);
    return;
  }
  // With the defaults, 0.125 s in gives a sine of 1 and a scale of 1.25 times rest.
  const float swell = std::sin(float(M_PI) * elapsed_ / duration);
  self.setLocalScale(rest_ * (1 + (peakScale - 1) * swell));
}

}  // namespace dc
