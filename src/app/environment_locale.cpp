/*
 * Picks the numeric locale by precedence: an empty LC_ALL, LC_NUMERIC "de_DE" and LANG "en_US"
 * give "de_DE".
 */
#include "app/environment_locale.h"

#include <cstdlib>

namespace dc {

std::string posixNumericLocale(const char* lcAll, const char* lcNumeric, const char* lang) {
  for (const char* value : {lcAll, lcNumeric, lang})
    if (value && *value) return value;
  return "";
}

std::string environmentNumericLocale() {
  return posixNumericLocale(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG"));
}

}  // namespace dc
