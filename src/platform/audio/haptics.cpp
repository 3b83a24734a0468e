/*
 * Checks the setting, traces the pattern whether or not it is muted, then calls the sink if one is
 * set.
 */
#include "platform/audio/haptics.h"

#include "platform/base/trace.h"

namespace dc {

void Haptics::vibrate(std::span<const int32_t> pattern) {
  const bool on = switch_.on(settings_, log_);
  if (trace_.enabled()) {
    Trace::Line line = trace_.line("haptic");
    line.integers("pattern", pattern);
    if (!on) line.boolean("muted", true);
  }
  if (on && sink_) sink_(pattern);
}

}  // namespace dc
