// How a number's digits are grouped: the separator between groups and the
// groups' sizes. The default is the invariant form, groups of three joined
// by ',', which the headless runs and the tests keep so that traces agree
// across machines.
#pragma once

#include <string>

namespace dc {

struct DigitGrouping {
  // UTF-8, since several locales group with a no-break space of two or
  // three bytes.
  std::string separator = ",";
  // As std::numpunct's grouping: each char is the size of the next group
  // from the right and the last one repeats; "\3\2" is the Indian form
  // (12,34,567). A size of 0 or CHAR_MAX (or below 0) leaves the remaining
  // digits in one group.
  std::string sizes = "\3";

  bool operator==(const DigitGrouping&) const = default;
};

}  // namespace dc
