#include "app/demo_report.h"

#include <cstdio>

#include "play/tap_controller.h"

namespace dc {

void LevelReport::start(const TapController& hero) {
  // Each spent move moves one from `turns` to `moves`, so their sum is the
  // budget whatever has been spent already.
  tapBudget = hero.turns + hero.moves;
  enemies = hero.enemyKilled + int32_t(hero.allEnemies.size());
  observe(hero);
}

void LevelReport::observe(const TapController& hero) {
  tapsUsed = hero.moves;
  enemiesCut = hero.enemyKilled;
  coins = hero.coinsEarned;
  // Fever ends when the combo meter drains, long before the level does.
  fever = fever || hero.feverMode;
}

const char* resultName(LevelResult result) {
  switch (result) {
    case LevelResult::Won:
      return "won";
    case LevelResult::Lost:
      return "lost";
    case LevelResult::Unfinished:
      return "not finished";
  }
  return "?";
}

std::string reportLine(const LevelReport& r) {
  char line[200];
  std::snprintf(line, sizeof line,
                "level %d  taps %d/%d  enemies %d/%d  coins %d  fever %s  %s  (%.1f s of play)",
                r.level, int(r.tapsUsed), int(r.tapBudget), int(r.enemiesCut), int(r.enemies),
                int(r.coins), r.fever ? "yes" : "no", resultName(r.result), r.seconds);
  return line;
}

}  // namespace dc
