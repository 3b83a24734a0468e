// Tap-to-dash: the tap handler, the end of a dash and the tap marker.
#include <algorithm>

#include "camera/camera_follow.h"
#include "effects/trail_manager.h"
#include "hud/ui_manager.h"
#include "platform/animation/animation.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/level/template_data.h"
#include "platform/physics/physics.h"
#include "platform/render_data/sprite.h"
#include "platform/time/tween.h"
#include "play/feedback.h"
#include "play/level_contract.h"
#include "play/obstacle.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

constexpr float kRayLength = 1000;
constexpr float kDashTrailAlpha = 0.3f;
// Markers float at one height, whatever the ground's height at the tap.
constexpr float kIndicatorHeight = 2.8f;
// Markers made ahead: every move of a shipped level's budget; a larger budget
// (a test arena's) clones the markers past these when it taps.
constexpr int32_t kIndicatorsMadeAhead = 32;
constexpr Color kRetiredIndicatorTint{0.5f, 0.5f, 0.5f, 1};

// A clone keeps the rotation its template's root was saved with.
Quat rootRotation(const Template& templ) {
  if (!templ || templ.data()->objects.empty()) return kIdentity;
  return templ.data()->objects.front().rotation;
}

}  // namespace

void TapController::CheckRay() {
  if (turns <= 0 || !canPlay) {
    OutOfMoves();
    return;
  }
  // Every tap that gets this far costs a move, whether or not it dashes.
  --turns;
  ++moves;
  if (UiManager* ui = UiManager::instance.get()) ui->updateTurns();
  playSound(scene(), GameSound::kTap);

  Camera* camera = Camera::main(scene());
  PhysicsWorld* physics = PhysicsWorld::of(scene());
  if (!camera || !physics) return;
  const Ray ray = camera->screenPointToRay(engine().input().pointerPosition());
  RaycastHit hit;
  if (!physics->raycast(ray, kRayLength, mask, &hit)) return;
  if (!hit.object || !hit.object->compareTag(contract::kGroundTag)) return;

  playSound(scene(), GameSound::kWhoosh);
  hologramTrail->trail_alpha = kDashTrailAlpha;
  animator->setTrigger(contract::kHitTrigger);
  const Ref<TapController> self(this);
  scene()
      .tweens()
      .move(gameObject(), hit.point, dashSpeed)
      .ease(Ease::Linear)
      .snapping(false)
      .onComplete([self] {
        if (TapController* controller = self.get()) controller->OnDashComplete();
      });
  gameObject().lookAt(hit.point, kUp);
  LoadIndicator(hit);
}

// The tap after the last move. It fails the attempt once, as a hazard does:
// with play stopped, later taps (the lose panel's own button among them)
// report no more failures. The last move's dash may still be under way; it
// stops where the hero is, or it would carry the hero on through hazards it
// no longer reacts to and could leave it standing inside a barrel behind the
// lose panel.
void TapController::OutOfMoves() {
  // The last enemy is down and the ending is under way: the win stands.
  if (allEnemies.empty()) return;
  if (UiManager* ui = UiManager::instance.get()) {
    ui->outOfMovePanel->setActive(true);
    ui->GameOver();
  }
  StopHero(*this);
}

void TapController::OnDashComplete() {
  if (canMoveCam) mainCamera->MoveCamera();
  animator->setTrigger(contract::kExitTrigger);
  hologramTrail->trail_alpha = 0;
}

void TapController::MakeIndicatorsAhead() {
  if (!Indicator) return;
  const size_t count = size_t(std::clamp(turns, int32_t(0), kIndicatorsMadeAhead));
  readyIndicators_.make(scene(), Indicator, count);
}

void TapController::LoadIndicator(const RaycastHit& hit) {
  const Vec3 at{hit.point.x, kIndicatorHeight, hit.point.z};
  GameObject& marker = readyIndicators_.take(scene(), Indicator, at, rootRotation(Indicator));
  // Earlier markers stay in the scene, hidden and greyed.
  if (GameObject* previous = tempIndicator.get()) {
    previous->setActive(false);
    if (auto* sprite = previous->getComponent<SpriteRenderer>())
      sprite->color = kRetiredIndicatorTint;
    if (auto* pulse = previous->getComponent<Animator>()) pulse->setEnabled(false);
  }
  tempIndicator = marker;
}

}  // namespace dc
