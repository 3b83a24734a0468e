// A stored on/off setting ("Sound", "Haptics"): 1 on, 0 off, absent on. Any
// other stored value reads as on and is logged once (again only if it
// changes to another such value). Read again only after the store changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dc {

class Log;
class Settings;

class SettingSwitch {
 public:
  explicit SettingSwitch(std::string_view key) : key_(key) {}
  bool on(const Settings& settings, Log& log);
  // Reads the store again at the next `on` (a scene start).
  void refresh() { revision_.reset(); }

 private:
  std::string_view key_;
  std::optional<uint64_t> revision_;
  bool on_ = true;
  std::optional<int32_t> reported_;  // the odd value last logged
};

}  // namespace dc
