// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to
// how far the value has gone. The standard Penner set, written from the
// formulas; every curve gives exactly 0 at 0 and exactly 1 at 1, so a tween
// always lands on its end value. Back and elastic curves overshoot in between.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dc {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;

// What a tween uses when no ease is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for `t` (clamped to [0, 1]).
double evaluate(Ease ease, double t);

// The name level data uses for an ease: the enumerator spelled exactly as
// above ("Linear", "OutQuad", "OutBack", "InOutSine"). Case matters; nothing
// else is accepted, so a typo in a level file is refused rather than guessed.
std::string_view easeName(Ease ease);
std::optional<Ease> easeByName(std::string_view name);

}  // namespace dc
