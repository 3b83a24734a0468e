#include "platform/base/number_format.h"

#include <array>
#include <climits>
#include <limits>
#include <string_view>

namespace dc {

namespace {

bool endsGrouping(char size) {
  return size <= 0 || size == CHAR_MAX;
}

}  // namespace

std::string formatN0(int64_t value) {
  return formatN0(value, DigitGrouping{});
}

std::string formatN0(int64_t value, const DigitGrouping& grouping) {
  // The magnitude as unsigned, so the most negative value has one.
  const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  const std::string digits = std::to_string(magnitude);

  // The groups from the right; the last size repeats. A group holds a digit
  // at least, so there are no more groups than digits: a fixed array keeps
  // the coin label's every update off the heap.
  std::array<std::string_view, std::numeric_limits<uint64_t>::digits10 + 1> groups;
  size_t count = 0;
  std::string_view rest = digits;
  size_t sizeIndex = 0;
  while (!rest.empty()) {
    const char size = grouping.sizes.empty() ? CHAR_MAX : grouping.sizes[sizeIndex];
    if (endsGrouping(size) || size_t(size) >= rest.size()) {
      groups[count++] = rest;
      break;
    }
    groups[count++] = rest.substr(rest.size() - size_t(size));
    rest.remove_suffix(size_t(size));
    if (sizeIndex + 1 < grouping.sizes.size()) ++sizeIndex;
  }

  std::string text = value < 0 ? "-" : "";
  for (size_t i = count; i-- > 0;) {
    if (i + 1 != count) text += grouping.separator;
    text += groups[i];
  }
  return text;
}

std::string formatN0(int64_t value, const std::locale& locale) {
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  const std::string sizes = punct.grouping();
  // No grouping at all (the C locale): the invariant form, so the coin label
  // still reads 1,000 rather than 1000 on such a machine.
  if (sizes.empty() || endsGrouping(sizes[0])) return formatN0(value);
  return formatN0(value, DigitGrouping{std::string(1, punct.thousands_sep()), sizes});
}

}  // namespace dc
