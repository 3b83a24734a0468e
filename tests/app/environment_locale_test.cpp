// The window's locale: the environment's numeric one, in POSIX order.
#include "app/environment_locale.h"

#include <gtest/gtest.h>

namespace dc {
namespace {

// Passes the LC_ALL, LC_NUMERIC and LANG values straight to posixNumericLocale, leaving the
// process environment alone: null is an unset variable, "" one set but empty, and both fall
// through to the next, down to "" when none is left.
TEST(EnvironmentLocale, LcAllThenLcNumericThenLangTheFirstSetAndNotEmpty) {
  const struct {
    const char *lcAll, *lcNumeric, *lang;
    const char* chosen;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
      {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
      {"", "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
      {nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8"},
      {"", "", "pl_PL.UTF-8", "pl_PL.UTF-8"},
      {"C", "fr_FR.UTF-8", "de_DE.UTF-8", "C"},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(posixNumericLocale(c.lcAll, c.lcNumeric, c.lang), c.chosen) << c.chosen;
}

}  // namespace
}  // namespace dc
