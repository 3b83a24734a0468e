/*
 * Compares the hero's moves left with the number last seen and acts only on a change, so the
 * banner starts once on reaching 1 and not every frame.
 */
#include "hud/last_move.h"

#include <cmath>

#include "platform/core/scene.h"
#include "platform/hud/text_label.h"
#include "platform/time/time.h"
#include "play/tap_controller.h"

namespace dc {

void LastMoveWarning::declareFields(FieldList<LastMoveWarning>& f) {
  f.add("counter", &LastMoveWarning::counter);
  f.add("banner", &LastMoveWarning::banner);
  f.add("warningColor", &LastMoveWarning::warningColor);
  f.add("duration", &LastMoveWarning::duration);
}

std::string LastMoveWarning::validateFields() const {
  if (!(duration > 0 && std::isfinite(duration))) return "field 'duration': must be above 0";
  return {};
}

void LastMoveWarning::start() {
  // Kept before update can recolour the counter, which returns to it if the moves rise above 1
  // again.
  normal_ = counter->color;
  banner->setActive(false);
}

void LastMoveWarning::update() {
  if (const TapController* hero = TapController::instance.get()) {
    const int32_t left = hero->turns;
    if (left != seen_) {
      counter->color = left <= 1 ? warningColor : normal_;
      if (left == 1) {
        showing_ = true;
        elapsed_ = 0;
        banner->setActive(true);
      }
      seen_ = left;
    }
  }
  // Outside the hero check, so a banner already up still times out if the hero is gone.
  if (!showing_) return;
  elapsed_ += float(Time::unscaledDelta());
  if (elapsed_ >= duration) {
    showing_ = false;
    banner->setActive(false);
  }
}

}  // namespace dc
