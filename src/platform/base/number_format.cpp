#include "platform/base/number_format.h"

#include <climits>

namespace dc {

namespace {

// Groups `value` by a numpunct-style grouping string: each char is the size
// of the next group from the right, the last one repeats, and a size of 0 or
// CHAR_MAX (or less than 0) leaves the remaining digits in one group.
std::string grouped(int64_t value, const std::string& grouping, char separator) {
  // Work on the magnitude as unsigned so the most negative value has one.
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  char digits[20];
  int count = 0;
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  // Written right to left, then reversed: 20 digits and 19 separators at most.
  char out[48];
  int length = 0;
  size_t groupIndex = 0;
  int inGroup = 0;
  for (int i = 0; i < count; ++i) {
    const char size = grouping.empty() ? CHAR_MAX : grouping[groupIndex];
    if (inGroup > 0 && size > 0 && size != CHAR_MAX && inGroup == size) {
      out[length++] = separator;
      inGroup = 0;
      if (groupIndex + 1 < grouping.size()) ++groupIndex;
    }
    out[length++] = digits[i];
    ++inGroup;
  }
  if (value < 0) out[length++] = '-';
  std::string result(size_t(length), ' ');
  for (int i = 0; i < length; ++i) result[size_t(i)] = out[length - 1 - i];
  return result;
}

}  // namespace

std::string formatN0(int64_t value) {
  return grouped(value, "\3", ',');
}

std::string formatN0(int64_t value, const std::locale& locale) {
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  const std::string grouping = punct.grouping();
  // No grouping at all (the C locale): the invariant form, so the coin label
  // still reads 1,000 rather than 1000 on such a machine.
  if (grouping.empty() || grouping[0] <= 0 || grouping[0] == CHAR_MAX) return formatN0(value);
  return grouped(value, grouping, punct.thousands_sep());
}

}  // namespace dc
