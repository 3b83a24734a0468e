/*
 * Plays a failed attempt as steps separated by waits. The hero's flags and tweens are stopped
 * first, the knock-back follows, and the time scale then drops until ShowLosePanel restores it.
 * That scale is global, and the defeat and clear sequences write it too.
 */
#include "play/obstacle.h"

#include "effects/trail_manager.h"
#include "hud/analytics_script.h"
#include "hud/ui_manager.h"
#include "platform/animation/animation.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"
#include "platform/time/tween.h"
#include "play/feedback.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

constexpr Vec3 kKnockBack{0, 2, -2};
constexpr float kKnockBackPower = 1;
constexpr int kKnockBackJumps = 1;
constexpr float kKnockBackDuration = 0.2f;
// The physics step follows the time scale, so slow motion stays smooth.
constexpr float kFixedStepPerScale = 0.02f;

}  // namespace

Sequence Obstacle(TapController& hero, GameObject& /*other*/) {
  playSound(hero.scene(), GameSound::kHit);
  StopHero(hero);
  KnockBack(hero);
  co_await wait(kFailurePause);
  SetTimeScale(kFailureTimeScale);
  co_await wait(kFailureSlowMotion);
  ShowLosePanel();
}

void StopHero(TapController& hero) {
  hero.canPlay = false;
  // CheckEnemy reads this after its gathering wait and, finding it false, skips the win.
  hero.canWin = false;
  // Must come before KnockBack, whose jump is itself a tween on this object and would be killed
  // too.
  hero.scene().tweens().killAll(hero.gameObject());
}

void KnockBack(TapController& hero) {
  if (GameObject* trail = hero.trail.get()) trail->setActive(false);
  if (Trail_manager* afterimages = hero.hologramTrail.get()) afterimages->trail_alpha = 0;
  GameObject& body = hero.gameObject();
  body.scene().tweens().localJump(body, body.localPosition() + kKnockBack, kKnockBackPower,
                                  kKnockBackJumps, kKnockBackDuration, /*snapping=*/false);
  if (Animator* animator = hero.animator.get()) animator->setEnabled(false);
  if (GameObject* sword = hero.sword.get()) sword->setParent(nullptr);
}

void SetTimeScale(float scale) {
  Time::setTimeScale(scale);
  // At scale 0.3 the step becomes 0.02 * 0.3 = 0.006 s.
  Time::setFixedDeltaTime(kFixedStepPerScale * Time::timeScale());
}

void ShowLosePanel() {
  SetTimeScale(1);
  if (AnalyticsScript* reporter = AnalyticsScript::instance.get()) reporter->LevelFailedAnalytics();
  if (UiManager* ui = UiManager::instance.get()) {
    if (GameObject* main = ui->mainPanel.get()) main->setActive(false);
    if (GameObject* lose = ui->losePanel.get()) {
      // Tested before the panel is activated, so a second call with the panel already up stays
      // silent.
      if (!lose->activeSelf()) playFailureFeedback(lose->scene());
      lose->setActive(true);
    }
  }
}

}  // namespace dc
