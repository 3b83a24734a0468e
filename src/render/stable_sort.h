// A stable sort that keeps its working space from call to call: the
// standard one takes a buffer from the heap every time it runs, and the
// frame sorts its draw lists every frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dc::gl {

// Sorts `items` by `less`, keeping the order of equal ones (the same order
// std::stable_sort gives). `scratch` is working space; once both have held
// as many items as `items` does, nothing is allocated.
template <typename T, typename Less>
void stableSort(std::vector<T>& items, std::vector<T>& scratch, Less less) {
  constexpr size_t kRun = 8;  // short runs are sorted in place first
  const size_t n = items.size();
  for (size_t start = 0; start < n; start += kRun) {
    const auto first = items.begin() + ptrdiff_t(start);
    const auto last = items.begin() + ptrdiff_t(std::min(n, start + kRun));
    for (auto i = first + 1; i < last; ++i)
      for (auto j = i; j > first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
  }
  if (n <= kRun) return;
  scratch.resize(n);
  // Merging takes from the left run first among equals, which keeps the
  // sort stable.
  for (size_t width = kRun; width < n; width *= 2) {
    for (size_t left = 0; left < n; left += 2 * width) {
      const size_t middle = std::min(n, left + width), right = std::min(n, left + 2 * width);
      std::merge(items.begin() + ptrdiff_t(left), items.begin() + ptrdiff_t(middle),
                 items.begin() + ptrdiff_t(middle), items.begin() + ptrdiff_t(right),
                 scratch.begin() + ptrdiff_t(left), less);
    }
    items.swap(scratch);
  }
}

}  // namespace dc::gl
