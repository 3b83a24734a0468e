// [SECTION] HudImage of hud.h.
#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/hud/hud.h"

namespace dc {

namespace {

// The NaN test comes first because every comparison with NaN is false, so std::clamp would hand a
// NaN straight back. Otherwise 1.7 gives 1 and -0.2 gives 0.
float clampFill(float amount) {
  return std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace

void HudImage::declareFields(FieldList<HudImage>& f) {
  f.add("color", &HudImage::color);
  f.add("texture", &HudImage::texture);
  f.add("fillAmount", &HudImage::fillAmount_);
  f.add("fillMethod", &HudImage::fillMethod_);
  f.add("fillOrigin", &HudImage::fillOrigin_);
}

// Returns an empty string when the fields fit together, else the message. The method is judged
// first, so the origin is only compared with a known method.
std::string HudImage::validateFields() {
  const std::string& m = fillMethod_;
  const std::string& o = fillOrigin_;
  if (m != "none" && m != "horizontal" && m != "vertical" && m != "radial")
    return "field 'fillMethod': '" + m + "' is not one of none, horizontal, vertical, radial";
  // An empty origin takes the method's natural start (left, bottom, top).
  if (o.empty() || m == "none") return {};
  const bool side = o == "left" || o == "right";
  const bool end = o == "bottom" || o == "top";
  if (m == "horizontal" && !side)
    return "field 'fillOrigin': a horizontal fill starts at left or right, not '" + o + "'";
  if (m == "vertical" && !end)
    return "field 'fillOrigin': a vertical fill starts at bottom or top, not '" + o + "'";
  // Only a radial fill gets this far, and it may start at any of the four sides.
  if (!side && !end)
    return "field 'fillOrigin': '" + o + "' is not one of left, right, bottom, top";
  return {};
}

float HudImage::fillAmount() const {
  // Clamped on reading too: declareFields exposes the raw member, so a value from a file does not
  // pass through setFillAmount.
  return clampFill(fillAmount_);
}

void HudImage::setFillAmount(float amount) {
  fillAmount_ = clampFill(amount);
}

FillMethod HudImage::fillMethod() const {
  if (fillMethod_ == "horizontal") return FillMethod::Horizontal;
  if (fillMethod_ == "vertical") return FillMethod::Vertical;
  if (fillMethod_ == "radial") return FillMethod::Radial;
  return FillMethod::None;
}

// A named origin wins; an empty one falls through to the switch, which picks the start from the
// method.
FillOrigin HudImage::fillOrigin() const {
  if (fillOrigin_ == "left") return FillOrigin::Left;
  if (fillOrigin_ == "right") return FillOrigin::Right;
  if (fillOrigin_ == "bottom") return FillOrigin::Bottom;
  if (fillOrigin_ == "top") return FillOrigin::Top;
  switch (fillMethod()) {
    case FillMethod::Vertical:
      return FillOrigin::Bottom;
    case FillMethod::Radial:
      return FillOrigin::Top;
    default:
      return FillOrigin::Left;
  }
}

// Gives the filled part in the HudRect's local space; without a HudRect both corners are zero.
// With x from 10 to 110 and an amount of 0.25, a fill from the left ends at 35 and one from the
// right begins at 85. Radial and none keep the whole rectangle.
void HudImage::fillRect(Vec2& min, Vec2& max) const {
  min = max = Vec2{0};
  if (const HudRect* rect = gameObject().getComponent<HudRect>()) {
    min = rect->localMin();
    max = rect->localMax();
  }
  const float f = fillAmount();
  const Vec2 span = max - min;
  const FillMethod method = fillMethod();
  const FillOrigin origin = fillOrigin();
  if (method == FillMethod::Horizontal) {
    if (origin == FillOrigin::Right)
      min.x = max.x - span.x * f;
    else
      max.x = min.x + span.x * f;
  } else if (method == FillMethod::Vertical) {
    if (origin == FillOrigin::Top)
      min.y = max.y - span.y * f;
    else
      max.y = min.y + span.y * f;
  }
}

}  // namespace dc
