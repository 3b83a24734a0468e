// The player's locale, as the desktop or a browser names it, to the coin
// label's grouping.
#include "platform/base/locale_grouping.h"

#include <gtest/gtest.h>

#include "platform/base/number_format.h"

namespace dc {
namespace {

TEST(LocaleGrouping, GroupsOneMillionAsTheLocaleDoes) {
  const struct {
    const char* locale;
    const char* shown;
  } cases[] = {
      // The desktop's POSIX names, with codeset and modifier.
      {"de_DE.UTF-8", "1.234.567"},
      {"fr_FR.UTF-8", "1\u202f234\u202f567"},
      {"ru_RU.UTF-8", "1\u00a0234\u00a0567"},
      {"sr_RS@latin", "1.234.567"},
      {"en_US.UTF-8", "1,234,567"},
      // A browser's language tags, in any case, with or without a region.
      {"fr-FR", "1\u202f234\u202f567"},
      {"en-US", "1,234,567"},
      {"en", "1,234,567"},
      {"DE-de", "1.234.567"},
      {"nl", "1.234.567"},
      {"pl-PL", "1\u00a0234\u00a0567"},
      {"sv-SE", "1\u00a0234\u00a0567"},
      {"ja-JP", "1,234,567"},
      // A region that groups unlike its language; a script before it is skipped.
      {"de-CH", "1'234'567"},
      {"pt-PT", "1\u00a0234\u00a0567"},
      {"pt-BR", "1.234.567"},
      {"es-ES", "1.234.567"},
      {"es-MX", "1,234,567"},
      {"es-419", "1,234,567"},
      {"zh-Hant-TW", "1,234,567"},
      {"sr-Latn-RS", "1.234.567"},
      // Hindi and English in India group by lakh and crore.
      {"hi-IN", "12,34,567"},
      {"en-IN", "12,34,567"},
      {"en_IN.UTF-8", "12,34,567"},
      // The invariant form for no locale, the C locale and unknown ones.
      {"C", "1,234,567"},
      {"C.UTF-8", "1,234,567"},
      {"POSIX", "1,234,567"},
      {"", "1,234,567"},
      {"xx", "1,234,567"},
      {"-", "1,234,567"},
      {"_DE", "1,234,567"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatN0(1234567, digitGroupingFor(c.locale)), c.shown) << '"' << c.locale << '"';
}

}  // namespace
}  // namespace dc
