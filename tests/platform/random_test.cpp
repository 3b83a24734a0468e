#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dc {
namespace {

TEST(RandomTest, MatchesTheReferencePcg32) {
  // pcg32_srandom(42, 54) in the reference C implementation.
  Random r;
  r.setSeed(42, 54);
  const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                               0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(r.nextU32(), e);
}

TEST(RandomTest, ASeedNamesOneSequence) {
  Random a(7), b(7), c(8);
  std::vector<uint32_t> first;
  for (int i = 0; i < 1000; ++i) {
    first.push_back(a.nextU32());
    EXPECT_EQ(first.back(), b.nextU32());
  }
  int same = 0;
  for (int i = 0; i < 1000; ++i) same += c.nextU32() == first[size_t(i)];
  EXPECT_LT(same, 3);

  // Reseeding starts the sequence over.
  a.setSeed(7);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.nextU32(), first[size_t(i)]);
}

TEST(RandomTest, TheDefaultSeedGivesTheRecordedFirstValues) {
  // Recorded runs and traces start from these; a change here changes every
  // coin burst of every replay.
  Random r(1);
  EXPECT_EQ(r.nextU32(), 0x54352d7fu);
  EXPECT_EQ(r.nextU32(), 0x6ac20236u);
  Random range(1);
  EXPECT_FLOAT_EQ(range.range(0, 10), 3.28936434f);
  Random disc(1);
  const Vec2 p = disc.insideUnitCircle();
  EXPECT_FLOAT_EQ(p.x, -0.342127144f);
  EXPECT_FLOAT_EQ(p.y, -0.165954322f);
}

TEST(RandomTest, BitsAndUnitValuesAreEvenlySpread) {
  Random r(2024);
  constexpr int kN = 64000;
  int bits[32] = {};
  int buckets[16] = {};
  for (int i = 0; i < kN; ++i) {
    const uint32_t v = r.nextU32();
    for (int b = 0; b < 32; ++b) bits[b] += (v >> b) & 1u;
    const double u = r.next01();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    ++buckets[int(u * 16)];
  }
  for (int b = 0; b < 32; ++b) EXPECT_NEAR(bits[b], kN / 2, kN / 50) << "bit " << b;
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(buckets[k], kN / 16, kN / 160) << "bucket " << k;
}

TEST(RandomTest, RangeIsClosedInEitherOrder) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{2, 5}, {5, 2}, {-3, -1}, {-1e30f, 1e30f}, {0, 0}, {4, 4}};
  Random r(3);
  for (const Case& c : cases) {
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      const float v = r.range(c.a, c.b);
      ASSERT_TRUE(v >= lo && v <= hi) << c.a << " " << c.b << " gave " << v;
    }
  }
  // Both ends are reachable: over a one-step span each must come up.
  const float lo = 1, hi = std::nextafter(1.0f, 2.0f);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < 200; ++i) {
    const float v = r.range(hi, lo);
    sawLo |= v == lo;
    sawHi |= v == hi;
  }
  EXPECT_TRUE(sawLo && sawHi);
}

TEST(RandomTest, DiscAndBallPointsAreInsideAndSpreadByArea) {
  Random r(11);
  constexpr int kN = 40000;
  int innerDisc = 0, quadrant[4] = {};
  int innerBall = 0, upper = 0;
  for (int i = 0; i < kN; ++i) {
    const Vec2 p = r.insideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f);
    innerDisc += glm::length(p) < 0.5f;
    ++quadrant[(p.x < 0) + 2 * (p.y < 0)];

    const Vec3 q = r.insideUnitSphere();
    ASSERT_LE(glm::length(q), 1.0f);
    innerBall += glm::length(q) < 0.5f;
    upper += q.y > 0;
  }
  // Uniform by area: a disc of half the radius holds a quarter of the points
  // (a uniform radius would put half there); half the radius of a ball holds
  // an eighth.
  EXPECT_NEAR(double(innerDisc) / kN, 0.25, 0.01);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(double(quadrant[k]) / kN, 0.25, 0.01) << k;
  EXPECT_NEAR(double(innerBall) / kN, 0.125, 0.01);
  EXPECT_NEAR(double(upper) / kN, 0.5, 0.01);
}

}  // namespace
}  // namespace dc
