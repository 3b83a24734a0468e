/*
 * Decides once, at start, whether the hint is wanted, then each frame places the hand between the
 * screen points of the hero and the first enemy. Both ends are worked out afresh every frame, so
 * the hand follows a moving camera or character.
 */
#include "hud/first_minute.h"

#include <algorithm>
#include <cmath>

#include "hud/progress.h"
#include "hud/progression.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/time/ease.h"
#include "platform/time/time.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// Of one period: the glide from the hero, the press at the enemy, the rest
// before it starts again.
constexpr float kGlideEnd = 0.55f;
constexpr float kPressEnd = 0.75f;
constexpr float kPressedScale = 0.8f;

}  // namespace

void FirstMinuteHand::declareFields(FieldList<FirstMinuteHand>& f) {
  f.add("hand", &FirstMinuteHand::hand);
  f.add("period", &FirstMinuteHand::period);
}

std::string FirstMinuteHand::validateFields() const {
  if (!(period > 0 && std::isfinite(period))) return "field 'period': must be above 0";
  return {};
}

void FirstMinuteHand::start() {
  showing_ = scene().buildIndex() == kFirstLevelScene &&
             storedStars(engine().settings(), kFirstLevelScene) == 0;
  hand->setActive(showing_);
}

void FirstMinuteHand::update() {
  if (!showing_) return;
  const TapController* hero = TapController::instance.get();
  const Canvas* canvas = gameObject().getComponent<Canvas>();
  Camera* camera = Camera::main(scene());
  // Any of these ends the hint for the rest of the scene, since only start sets showing_.
  if (!hero || hero->moves > 0 || hero->allEnemies.empty() || !hero->allEnemies.front() ||
      !canvas || !camera) {
    showing_ = false;
    hand->setActive(false);
    return;
  }
  const auto from = camera->worldToScreenPoint(hero->gameObject().position());
  const auto to = camera->worldToScreenPoint(hero->allEnemies.front()->position());
  // Without both screen points the hand keeps its place and its clock stands still for this frame.
  if (!from || !to) return;
  elapsed_ = std::fmod(elapsed_ + float(Time::unscaledDelta()), period);
  const float phase = elapsed_ / period;
  // Capped at 1, so the hand stays on the enemy through the press and the rest. With a period of
  // 1.8 s it glides for 0.99 s and presses until 1.35 s.
  const float glide = float(evaluate(Ease::InOutQuad, std::min(phase / kGlideEnd, 1.0f)));
  const Vec2 a = canvas->fromScreen(Vec2(*from));
  const Vec2 b = canvas->fromScreen(Vec2(*to));
  const Vec2 at = a + (b - a) * glide;
  hand->setLocalPosition(Vec3(at, hand->localPosition().z));
  const bool pressed = phase >= kGlideEnd && phase < kPressEnd;
  hand->setLocalScale(Vec3(pressed ? kPressedScale : 1.0f));
}

}  // namespace dc
