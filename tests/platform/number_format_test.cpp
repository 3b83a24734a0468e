// The coin label's "n0" format, invariant and under a locale's grouping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <string>

#include "platform/base/number_format.h"

namespace dc {
namespace {

// A locale of our own, so the test needs no installed locales.
class Punct : public std::numpunct<char> {
 public:
  Punct(char separator, std::string grouping) : separator_(separator), grouping_(grouping) {}

 protected:
  char do_thousands_sep() const override { return separator_; }
  std::string do_grouping() const override { return grouping_; }

 private:
  char separator_;
  std::string grouping_;
};

std::locale withPunct(char separator, std::string grouping) {
  return std::locale(std::locale::classic(), new Punct(separator, std::move(grouping)));
}

TEST(NumberFormat, N0Invariant) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {1234567, "1,234,567"},
               {-1, "-1"},
               {-999, "-999"},
               {-1000, "-1,000"},
               {-1234567, "-1,234,567"},
               {100000, "100,000"},
               {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) {
    EXPECT_EQ(formatN0(c.value), c.text);
    // The C locale defines no grouping: it reads as the invariant form.
    EXPECT_EQ(formatN0(c.value, std::locale::classic()), c.text);
  }
}

TEST(NumberFormat, N0UsesTheLocalesSeparatorAndGrouping) {
  const std::locale dots = withPunct('.', "\3");
  // Indian style: the first group of three, then groups of two.
  const std::locale lakh = withPunct(',', "\3\2");
  const struct {
    int64_t value;
    const char *dotted, *indian;
  } cases[] = {{0, "0", "0"},
               {999, "999", "999"},
               {1000, "1.000", "1,000"},
               {1234567, "1.234.567", "12,34,567"},
               {-1234567, "-1.234.567", "-12,34,567"},
               {-1000, "-1.000", "-1,000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(formatN0(c.value, dots), c.dotted);
    EXPECT_EQ(formatN0(c.value, lakh), c.indian);
  }
  // A grouping that stops (CHAR_MAX) leaves the leading digits together.
  EXPECT_EQ(formatN0(1234567, withPunct(' ', "\3\177")), "1234 567");
}

TEST(NumberFormat, N0JoinsGroupsWithTheGroupingsSeparatorWhateverItsLength) {
  const struct {
    DigitGrouping grouping;
    int64_t value;
    const char* text;
  } cases[] = {{{"\u00a0", "\3"}, 1234567, "1\u00a0234\u00a0567"},
               {{"\u202f", "\3"}, -1000, "-1\u202f000"},
               {{"\u202f", "\3"}, 999, "999"},
               {{",", "\3\2"}, 123456789, "12,34,56,789"},
               {{".", ""}, 1234567, "1234567"},
               {{".", "\3\177"}, 1234567, "1234.567"}};
  for (const auto& c : cases) EXPECT_EQ(formatN0(c.value, c.grouping), c.text);
}

}  // namespace
}  // namespace dc
