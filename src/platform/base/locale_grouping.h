// The digit grouping of a locale the player's system names: the desktop's
// numeric locale ("de_DE.UTF-8", "sr_RS@latin") or a browser's language
// ("fr-FR", "zh-Hant-TW"). Only the language and the region count. Unknown
// locales, the empty name, "C" and "POSIX" group in the invariant form.
//
// The table holds the separators the locales a phone is likely to report
// use for whole numbers, and the Indian grouping (12,34,567) for Hindi and
// English in India. A locale that groups a four-digit number only from five
// digits on (Polish, Spanish) still groups it here: the coin label groups
// from 1000 on everywhere.
#pragma once

#include <string_view>

#include "platform/base/digit_grouping.h"

namespace dc {

DigitGrouping digitGroupingFor(std::string_view locale);

}  // namespace dc
