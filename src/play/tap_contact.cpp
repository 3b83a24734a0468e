// Contacts of the hero: an enemy touched during play is cut at once, and its
// defeat (`HitEnemy`) plays out over the next moment; a barrel or an obstacle
// ends the attempt.
#include <vector>

#include "camera/camera_follow.h"
#include "effects/cash_generator.h"
#include "effects/cut_slash.h"
#include "effects/defeat_sink.h"
#include "hud/ui_manager.h"
#include "platform/animation/animation.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/time/tween_preset.h"
#include "play/enemy.h"
#include "play/explosion.h"
#include "play/feedback.h"
#include "play/game_manager.h"
#include "play/level_contract.h"
#include "play/obstacle.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// Outside fever a cut fills the meter and the drain takes 8 s; in fever a
// cut only raises the multiplier and shortens the drain to 2 s.
constexpr float kCutFill = 0.3f;
constexpr float kDrainTime = 8;
constexpr float kFeverDrainTime = 2;

// After the last cut: half a second, then slow motion for 0.3 s of scaled
// time (1 s of real time), then the camera catches up.
constexpr float kSlowMotionDelay = 0.5f;
constexpr float kSlowMotionScale = 0.3f;
constexpr float kSlowMotionTime = 0.3f;

// The enemy behind an "Enemy" contact that is still standing, or null: a
// cut enemy's collider is "Untagged" and its component gone.
Enemy* standingEnemy(GameObject& contact) {
  if (!contact.compareTag(contract::kEnemyTag)) return nullptr;
  Enemy* enemy = contact.getComponentInParent<Enemy>();
  return enemy && !enemy->collided ? enemy : nullptr;
}

}  // namespace

void TapController::onTriggerEnter(Collider& other) {
  GameObject& touched = other.gameObject();
  if (Enemy* enemy = standingEnemy(touched); enemy && canPlay) {
    CutEnemy(*enemy, touched);
  } else if (touched.compareTag(contract::kBarrelTag) && canPlay) {
    canPlay = false;
    startSequence(Explosion(*this, touched));
  } else if (touched.compareTag(contract::kObstacleTag) && canPlay) {
    canPlay = false;
    startSequence(Obstacle(*this, touched));
  }
}

void TapController::CutEnemy(Enemy& enemy, GameObject& contact) {
  enemy.collided = true;
  contact.setTag("Untagged");
  ++enemyKilled;
  // The first cut of a streak at the sound's own pitch, then a semitone up
  // per cut, for an octave at most.
  playSound(scene(), GameSound::kCut, risingPitch(cutStreak++, 12));
  vibrate(scene(), haptic::kCut);
  if (UiManager* ui = UiManager::instance.get()) ui->UpdateEnemyCounter();
  engine().log().line("Hit");
  // Only this enemy's sword strikes; the others share the id.
  if (TweenPreset* stroke = enemy.sword.get())
    TweenPreset::restartById(stroke->gameObject(), contract::kCutPreset);
  const Ref<GameObject> root(contact.parent());
  std::erase(allEnemies, root);
  // Started after the removal, so it goes on only when this cut emptied the list.
  startSequence(CheckEnemy());
  scene().destroy(enemy);
  startSequence(HitEnemy(root));
}

Sequence TapController::HitEnemy(Ref<GameObject> enemy) {
  mainCamera->CameraShake();
  if (GameObject* root = enemy.get()) Defeat(*root);
  FeedCombo();
  co_await wait(kSlowMotionDelay);
  // Every defeat ends at normal speed, even over another sequence's slow
  // motion: the last write of the time scale wins.
  if (!allEnemies.empty()) {
    SetTimeScale(1);
    co_return;
  }
  startSequence(CheckEnemy());
  SetTimeScale(kSlowMotionScale);
  co_await wait(kSlowMotionTime);
  mainCamera->MoveCamera();
  SetTimeScale(1);
}

void TapController::MakeSoulsAhead() {
  const GameManager* registry = GameManager::instance.get();
  if (!registry || !registry->soulParticle) return;
  readySouls_.make(scene(), registry->soulParticle, allEnemies.size());
}

// Coins and a soul where the enemy stood, and its fall; the stroke across it
// along the dash, and later its body sinking out of view, where its template
// has them.
void TapController::Defeat(GameObject& enemy) {
  const Vec3 at = enemy.position();
  slashes_.clear();
  enemy.getComponentsInChildren(slashes_);
  for (CutSlash* slash : slashes_) slash->Play(gameObject().forward());
  if (DefeatSink* sink = enemy.getComponent<DefeatSink>()) sink->Sink();
  if (CashGenerator* cash = enemy.getComponent<CashGenerator>()) cash->GenerateCash(at);
  if (GameManager* registry = GameManager::instance.get())
    readySouls_.take(scene(), registry->soulParticle, at, kIdentity);
  if (Animator* fall = enemy.getComponent<Animator>()) fall->setTrigger(contract::kFallTrigger);
}

void TapController::FeedCombo() {
  float amount = kCutFill;
  if (feverMode) {
    fillTimer = kFeverDrainTime;
    ++combo;
    amount = 0;
  } else {
    fillTimer = kDrainTime;
  }
  UiManager* ui = UiManager::instance.get();
  if (!ui) return;
  ui->updateCombo(amount);
  ui->FeverMode();
}

}  // namespace dc
