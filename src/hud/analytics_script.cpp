/*
 * Passes the level's start, completion and failure to the engine's analytics, with the level
 * number as text. That number is read from the settings in start, so the ending methods rely on
 * start having run: before it, level is still 0.
 */
#include "hud/analytics_script.h"

#include <string>

#include "hud/progression.h"
#include "platform/core/engine.h"
#include "platform/storage/analytics.h"
#include "platform/storage/settings.h"
#include "play/level_contract.h"

namespace dc {

void AnalyticsScript::awake() {
  instance = this;
  // Every level scene starts the SDK again; a repeated start is harmless.
  Initialize();
}

void AnalyticsScript::start() {
  level = engine().settings().getInt(kLevelKey, kLevelDefault);
  OnPlayAnalytics();
}

void AnalyticsScript::Initialize() {
  engine().analytics().initialize();
}

void AnalyticsScript::OnPlayAnalytics() {
  engine().analytics().progressionEvent(ProgressionStatus::Start, "LevelStart",
                                        std::to_string(level));
}

void AnalyticsScript::LevelCompleteAnalytics() {
  // Advanced and stored before the event is sent, so a completion of level 3 reports 4, while a
  // failure of it reports 3.
  level = advancedLevel(level);
  engine().settings().setInt(kLevelKey, level);
  engine().analytics().progressionEvent(ProgressionStatus::Complete, contract::kLevelCompleteEvent,
                                        std::to_string(level));
}

void AnalyticsScript::LevelFailedAnalytics() {
  engine().analytics().progressionEvent(ProgressionStatus::Fail, contract::kLevelFailEvent,
                                        std::to_string(level));
}

}  // namespace dc
