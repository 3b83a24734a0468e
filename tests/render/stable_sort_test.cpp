#include "render/stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace dc::gl {
namespace {

// A key with many ties and the place it started at, so an unstable merge
// shows as equal keys out of their first order.
struct Keyed {
  int key = 0;
  int place = 0;
  bool operator==(const Keyed&) const = default;
};

TEST(StableSort, OrdersAsTheStandardStableSortAcrossRunAndMergeEdges) {
  std::mt19937 random(7);
  // Empty, one, inside a first run, at and around its edge, over several
  // merge widths, and one that leaves an odd run at the end.
  for (size_t n : {0, 1, 5, 8, 9, 16, 17, 63, 64, 65, 200, 1000}) {
    for (int keys : {1, 3, 1000}) {
      std::vector<Keyed> items(n);
      for (size_t i = 0; i < n; ++i) items[i] = {int(random() % unsigned(keys)), int(i)};
      std::vector<Keyed> expected = items, scratch;
      auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
      std::stable_sort(expected.begin(), expected.end(), less);
      stableSort(items, scratch, less);
      EXPECT_EQ(items, expected) << n << " items, " << keys << " keys";
    }
  }
}

TEST(StableSort, KeepsItsWorkingSpaceSoASecondSortAllocatesNothing) {
  std::vector<Keyed> items(300), scratch;
  for (size_t i = 0; i < items.size(); ++i) items[i] = {int(items.size() - i), int(i)};
  auto greater = [](const Keyed& a, const Keyed& b) { return a.key > b.key; };
  stableSort(items, scratch, [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  const Keyed* itemsData = items.data();
  const Keyed* scratchData = scratch.data();
  stableSort(items, scratch, greater);
  // The two buffers may have traded places, but no new one was taken.
  EXPECT_TRUE((items.data() == itemsData && scratch.data() == scratchData) ||
              (items.data() == scratchData && scratch.data() == itemsData));
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), greater));
}

}  // namespace
}  // namespace dc::gl
