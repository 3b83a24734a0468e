#include "platform/base/number_format.h"

#include <climits>
#include <string_view>
#include <vector>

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

  // The groups from the right; the last size repeats.
  std::vector<std::string_view> groups;
  std::string_view rest = digits;
  size_t sizeIndex = 0;
  while (!rest.empty()) {
    const char size = grouping.sizes.empty() ? CHAR_MAX : grouping.sizes[sizeIndex];
    if (endsGrouping(size) || size_t(size) >= rest.size()) {
      groups.push_back(rest);
      break;
    }
    groups.push_back(rest.substr(rest.size() - size_t(size)));
    rest.remove_suffix(size_t(size));
    if (sizeIndex + 1 < grouping.sizes.size()) ++sizeIndex;
  }

  std::string text = value < 0 ? "-" : "";
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (group != groups.rbegin()) text += grouping.separator;
    text += *group;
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
