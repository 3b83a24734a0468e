// The tweens' callbacks: a callable kept inside its holder. What it captures
// lives exactly as long as a holder does, through copies, moves and resets.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/base/inline_function.h"

namespace dc::test {
namespace {

using Callback = InlineFunction<int()>;

TEST(InlineFunction, ItsCapturesLiveAsLongAsAHolderAndGoWithTheLast) {
  auto shared = std::make_shared<int>(7);
  const std::weak_ptr<int> seen = shared;
  Callback original = [shared] { return *shared + 1; };
  shared.reset();
  ASSERT_TRUE(original);
  EXPECT_EQ(original(), 8);

  Callback copy = original;
  EXPECT_EQ(seen.use_count(), 2) << "a copy holds its own capture";
  Callback moved = std::move(original);
  EXPECT_FALSE(original) << "a moved-from callback is empty";
  EXPECT_EQ(seen.use_count(), 2) << "a move takes the capture over";
  EXPECT_EQ(moved(), 8);

  copy = nullptr;
  EXPECT_FALSE(copy);
  EXPECT_EQ(seen.use_count(), 1);
  moved = Callback([] { return 1; });
  EXPECT_TRUE(seen.expired()) << "replacing the last holder lets the capture go";
  EXPECT_EQ(moved(), 1);
}

TEST(InlineFunction, AssigningAHolderToItselfKeepsItsCallable) {
  auto shared = std::make_shared<int>(3);
  Callback f = [shared] { return *shared; };
  Callback& same = f;
  f = same;
  f = std::move(same);
  ASSERT_TRUE(f);
  EXPECT_EQ(f(), 3);
  EXPECT_EQ(shared.use_count(), 2);
}

}  // namespace
}  // namespace dc::test
