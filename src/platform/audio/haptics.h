// Vibration: the phone's page hands its sink (the browser's
// navigator.vibrate) to the engine; everywhere else there is none and a
// vibration is only its `haptic` trace line. The "Haptics" setting off
// leaves the sink alone, and the line says `muted`.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/audio/setting_switch.h"

namespace dc {

class Log;
class Settings;
class Trace;

class Haptics {
 public:
  // On for the first span of milliseconds, off for the second, and so on.
  using Sink = std::function<void(std::span<const int32_t> pattern)>;

  Haptics(Log& log, Trace& trace, Settings& settings)
      : log_(log), trace_(trace), settings_(settings) {}
  void setSink(Sink sink) { sink_ = std::move(sink); }
  void vibrate(std::span<const int32_t> pattern);
  void refreshSettings() { switch_.refresh(); }

 private:
  Log& log_;
  Trace& trace_;
  Settings& settings_;
  SettingSwitch switch_{"Haptics"};
  Sink sink_;
};

}  // namespace dc
