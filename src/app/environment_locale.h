// The locale the window groups the coin label's digits by: the environment's
// numeric locale, found as POSIX finds LC_NUMERIC's.
#pragma once

#include <string>

namespace dc {

// The first of LC_ALL, LC_NUMERIC and LANG that is set and not empty (null
// for one that is unset); empty, the C locale, when none is.
std::string posixNumericLocale(const char* lcAll, const char* lcNumeric, const char* lang);

// posixNumericLocale of this process's environment.
std::string environmentNumericLocale();

}  // namespace dc
