// The coin label's number format ("n0"): an integer with its digits grouped,
// no decimals, a leading '-' for negatives.
//
// The grouping comes from a locale's std::numpunct<char> facet (its
// thousands_sep and grouping). A locale that defines no grouping, as the C
// locale does, is read as the invariant form: groups of three joined by ','.
// The simulation and the tests always use the invariant form, so traces agree
// across machines; the window passes the player's locale.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace dc {

// 1234567 -> "1,234,567", -1000 -> "-1,000", 999 -> "999".
std::string formatN0(int64_t value);
// As the locale groups: "1.234.567" where it groups by three with '.'.
std::string formatN0(int64_t value, const std::locale& locale);

}  // namespace dc
