// The parts of a screen that a notch, a rounded corner or a system bar may
// hide, as the platform reports them (the phone's browser; none elsewhere).
#pragma once

namespace dc {

// Pixels at each edge of the screen. The HUD keeps out of them; the 3D view
// does not.
struct ScreenInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const ScreenInsets&) const = default;
};

}  // namespace dc
