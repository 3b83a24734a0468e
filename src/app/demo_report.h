// What the demo says about one level: the taps spent of the budget, the
// enemies cut, the coins counted, whether fever came, and how it ended.
#pragma once

#include <cstdint>
#include <string>

namespace dc {

class TapController;

enum class LevelResult { Won, Lost, Unfinished };

struct LevelReport {
  int level = 0;  // build index
  int32_t tapsUsed = 0;
  int32_t tapBudget = 0;
  int32_t enemiesCut = 0;
  int32_t enemies = 0;  // standing when the level started
  int32_t coins = 0;
  bool fever = false;  // fever mode was on at some frame of the level
  LevelResult result = LevelResult::Unfinished;
  double seconds = 0;  // unscaled time from the level's start to its result

  // Once, after the level's first frame: the totals the counters run up to.
  void start(const TapController& hero);
  // After every frame of the level.
  void observe(const TapController& hero);
};

// One line, e.g. "level 3  taps 5/6  enemies 8/8  coins 40  fever yes  won  (12.4 s of play)".
std::string reportLine(const LevelReport& report);
const char* resultName(LevelResult result);

}  // namespace dc
