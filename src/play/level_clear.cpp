// The level's ending: once the last enemy is down, every dropped coin rises,
// flies to the hero and is counted; play stops; the hero walks out through
// the opening door; the stored level advances and the win panel shows.
//
// `CheckEnemy` runs after every cut, and again from the defeat of every
// enemy cut less than 0.5 s before the last, so several runs can find the
// level cleared. Only the first plays the ending. The later ones still lift
// the coins that were listed after the first lift (a burst still dropping
// when frames are long), so no coin stays on the ground, and then end: a win
// sends one completion event and raises "Level" by one; the guarded advance
// also banks the attempt's coins and stars once (progress.h).
#include "effects/collect_anim.h"
#include "hud/analytics_script.h"
#include "hud/progress.h"
#include "hud/progression.h"
#include "hud/ui_manager.h"
#include "hud/win_summary.h"
#include "platform/animation/animation.h"
#include "platform/base/log.h"
#include "platform/base/number_format.h"
#include "platform/core/engine.h"
#include "platform/hud/text_label.h"
#include "platform/navigation/nav_agent.h"
#include "platform/storage/settings.h"
#include "platform/time/ease.h"
#include "platform/time/tween.h"
#include "platform/time/tween_preset.h"
#include "play/feedback.h"
#include "play/game_manager.h"
#include "play/level_contract.h"
#include "play/obstacle.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

constexpr float kLiftDelay = 0.2f;
constexpr float kGatherTime = 3;
constexpr float kWalkTime = 3;

// A coin rises to one height, waits a moment and flies to where the hero
// stood when it began: 0.2 + 0.2 + 0.6 s from the lift to the pickup.
constexpr float kRiseHeight = 3.5f;
constexpr float kRiseTime = 0.2f;
constexpr float kFlightDelay = 0.2f;
constexpr float kFlightTime = 0.6f;
constexpr int32_t kCoinValue = 10;

}  // namespace

Sequence TapController::CheckEnemy() {
  if (!allEnemies.empty()) co_return;
  const bool playsEnding = !endingTaken_;
  endingTaken_ = true;
  co_await wait(kLiftDelay);
  LiftCoins();
  canPlay = false;
  if (!playsEnding) co_return;
  co_await wait(kGatherTime);
  animator->setTrigger(contract::kExitTrigger);
  // A hazard touched since the last cut: the coins still count, but no win.
  if (!canWin) co_return;
  WalkOut();
  co_await wait(kWalkTime);
  ShowWin();
}

// The last listed coin first, each coin once.
void TapController::LiftCoins() {
  std::erase_if(gathering_, [](const Ref<GameObject>& coin) { return !coin; });
  for (size_t i = coins.size(); i-- > 0;) {
    const Ref<GameObject> coin = coins[i];
    if (!coin || std::find(gathering_.begin(), gathering_.end(), coin) != gathering_.end())
      continue;
    gathering_.push_back(coin);
    LiftCoin(coin);
  }
}

// Only the height is driven: a coin still in its burst jump keeps moving in
// x and z until its flight begins.
void TapController::LiftCoin(const Ref<GameObject>& coin) {
  const Ref<TapController> self(this);
  scene()
      .tweens()
      .moveAxis(*coin, 1, kRiseHeight, kRiseTime)
      .ease(Ease::OutBack)
      .onComplete([self, coin] {
        if (TapController* hero = self.get(); hero && coin) hero->FlyCoin(coin);
      });
}

// The flight aims where the hero is now and does not follow it afterwards.
void TapController::FlyCoin(const Ref<GameObject>& coin) {
  const Ref<TapController> self(this);
  scene()
      .tweens()
      .move(*coin, gameObject().position(), kFlightTime)
      .delay(kFlightDelay)
      .ease(Ease::Linear)
      .onComplete([self, coin] {
        if (TapController* hero = self.get(); hero && coin) hero->PickUpCoin(coin);
      });
}

void TapController::PickUpCoin(const Ref<GameObject>& coin) {
  if (CollectAnim* flourish = CollectAnim::instance.get()) flourish->ShowAnim();
  // Each coin of the ending a semitone above the one before, up to an octave.
  playSound(scene(), GameSound::kCoinPickup, risingPitch(coinsEarned / kCoinValue, 12));
  coinsEarned += kCoinValue;
  if (UiManager* ui = UiManager::instance.get())
    ui->coinText->setText(formatN0(coinsEarned, engine().config().digitGrouping));
  scene().destroy(*coin);
  std::erase(coins, coin);
  std::erase(gathering_, coin);
  engine().log().line("Reached");
}

void TapController::WalkOut() {
  GameManager* registry = GameManager::instance.get();
  if (NavMeshAgent* agent = navAgent.get(); agent && registry) {
    agent->setEnabled(true);
    // Whether a path was found is not looked at: the win comes on time.
    agent->setDestination(registry->finalPos->position());
  }
  if (TweenPreset* door = registry ? registry->door.get() : nullptr) {
    TweenPreset::restartById(door->gameObject(), contract::kOpenPreset);
    playSound(scene(), GameSound::kDoor);
  }
  SetTimeScale(1);
}

void TapController::ShowWin() {
  UiManager* ui = UiManager::instance.get();
  if (!ui) return;
  if (changeLevel) {
    changeLevel = false;
    ui->currentLevel = advancedLevel(ui->currentLevel);
    engine().settings().setInt(kLevelKey, ui->currentLevel);
    // The same single moment banks the attempt's coins and stars.
    const BankedWin win =
        bankWin(engine().settings(), scene().buildIndex(), moves, par, coinsEarned);
    if (WinSummary* summary = WinSummary::instance.get()) summary->Show(*this, win);
  }
  ui->mainPanel->setActive(false);
  ui->winPanel->setActive(true);
  playSound(scene(), GameSound::kWin);
  vibrate(scene(), haptic::kWin);
  if (AnalyticsScript* reporter = AnalyticsScript::instance.get())
    reporter->LevelCompleteAnalytics();
}

}  // namespace dc
