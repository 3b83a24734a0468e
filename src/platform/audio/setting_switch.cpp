/*
 * Answers from a cached value until the store's revision changes, then reads the key again.
 */
#include "platform/audio/setting_switch.h"

#include <string>

#include "platform/base/log.h"
#include "platform/storage/settings.h"

namespace dc {

bool SettingSwitch::on(const Settings& settings, Log& log) {
  if (revision_ == settings.revision()) return on_;
  revision_ = settings.revision();
  const int32_t value = settings.getInt(key_, 1);
  on_ = value != 0;
  // After a 5 is logged, a later 0 or 1 leaves reported_ alone, so a return to 5 stays silent.
  if (value != 0 && value != 1 && reported_ != value) {
    reported_ = value;
    log.line("settings: \"" + std::string(key_) + "\" is " + std::to_string(value) +
             ", which is neither 0 nor 1; it reads as 1 (on)");
  }
  return on_;
}

}  // namespace dc
