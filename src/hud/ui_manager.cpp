/*
 * Puts the attempt's numbers on the HUD's labels and moves between scenes. start takes the totals
 * from the hero once, and the later counter updates pair the hero's running counts with those
 * totals. GameOver swaps the play panel for the lose panel, and the two button operations load a
 * scene by its build index.
 */
#include "hud/ui_manager.h"

#include <string>

#include "hud/analytics_script.h"
#include "hud/progression.h"
#include "platform/base/number_format.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/storage/settings.h"
#include "platform/time/tween_preset.h"
#include "play/feedback.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// "count/total", plain decimal numbers.
std::string counterText(int32_t count, int32_t total) {
  return std::to_string(count) + "/" + std::to_string(total);
}

}  // namespace

// currentLevel and the two totals are not declared as fields: start fills them.
void UiManager::declareFields(FieldList<UiManager>& f) {
  f.add("winPanel", &UiManager::winPanel);
  f.add("losePanel", &UiManager::losePanel);
  f.add("tutorial", &UiManager::tutorial);
  f.add("turnCounter", &UiManager::turnCounter);
  f.add("comboMeter", &UiManager::comboMeter);
  f.add("comboFill", &UiManager::comboFill);
  f.add("comboText", &UiManager::comboText);
  f.add("feverText", &UiManager::feverText);
  f.add("value", &UiManager::value);
  f.add("levelText", &UiManager::levelText);
  f.add("feverPanel", &UiManager::feverPanel);
  f.add("outOfMovePanel", &UiManager::outOfMovePanel);
  f.add("mainPanel", &UiManager::mainPanel);
  f.add("enemyCounterText", &UiManager::enemyCounterText);
  f.add("coinText", &UiManager::coinText);
  f.add("player", &UiManager::player);
  f.operation(contract::kContinueOperation, &UiManager::Continue);
  f.operation("Retry", &UiManager::Retry);
}

void UiManager::awake() {
  instance = this;
}

void UiManager::start() {
  // The number counts completions, so after the fifth level it goes on to 6 while the build index
  // returns to 1.
  currentLevel = engine().settings().getInt(kLevelKey, kLevelDefault);
  levelText->setText("LEVEL: " + std::to_string(currentLevel));
  // Read now, before the first tap spends a move or a cut shortens the list.
  totalTurns = player->turns;
  totalEnemy = int32_t(player->allEnemies.size());
  turnCounter->setText(counterText(0, totalTurns));
  enemyCounterText->setText(counterText(0, totalEnemy));
  // The coin label counts this attempt from 0, not the stored wallet.
  coinText->setText(formatN0(0, engine().config().digitGrouping));
}

void UiManager::updateTurns() {
  // With 5 moves allowed and 2 spent this shows 2/5; player->turns is down to 3 by then and cannot
  // serve as the total.
  turnCounter->setText(counterText(player->moves, totalTurns));
}

void UiManager::UpdateEnemyCounter() {
  enemyCounterText->setText(counterText(player->enemyKilled, totalEnemy));
}

void UiManager::GameOver() {
  // Tested before the panel is switched on below, so a second call with the lose panel up does not
  // play the feedback again.
  if (!losePanel->activeSelf()) playFailureFeedback(scene());
  if (AnalyticsScript* reporter = AnalyticsScript::instance.get()) reporter->LevelFailedAnalytics();
  mainPanel->setActive(false);
  losePanel->setActive(true);
}

void UiManager::Continue() {
  engine().loadScene(nextLevelScene(scene().buildIndex()));
}

void UiManager::Retry() {
  engine().loadScene(scene().buildIndex());
}

}  // namespace dc
