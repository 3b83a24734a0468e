// The coin label's number format ("n0"): an integer with its digits grouped,
// no decimals, a leading '-' for negatives.
//
// The grouping is the engine's (EngineConfig::digitGrouping): the invariant
// form, groups of three joined by ',', unless the window or the phone's page
// passes the player's locale (locale_grouping.h). The simulation and the
// tests always use the invariant form, so traces agree across machines.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

#include "platform/base/digit_grouping.h"

namespace dc {

// 1234567 -> "1,234,567", -1000 -> "-1,000", 999 -> "999".
std::string formatN0(int64_t value);
// "1.234.567" for a grouping by three with '.', "12,34,567" for the Indian one.
std::string formatN0(int64_t value, const DigitGrouping& grouping);
// As a std::locale's numpunct groups; one that defines no grouping, as the C
// locale does, reads as the invariant form.
std::string formatN0(int64_t value, const std::locale& locale);

}  // namespace dc
