// The progression reporter of a level scene: starts the analytics SDK when
// the scene starts, sends the start event when it first runs, and the
// completion and failure events when the level's ending asks for them.
//
// `level` is the stored "Level" as read at the first run, plus one for every
// completion since; each completion stores the new number.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class AnalyticsScript : public Component {
 public:
  static inline thread_local Ref<AnalyticsScript> instance;

  int32_t level = 0;

  static void declareFields(FieldList<AnalyticsScript>&) {}

  void awake() override;
  void start() override;

  void Initialize();
  void OnPlayAnalytics();
  void LevelCompleteAnalytics();
  void LevelFailedAnalytics();
};

}  // namespace dc
