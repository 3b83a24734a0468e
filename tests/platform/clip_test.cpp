// Clip sampling: at keys, between keys, outside the keys, for each
// interpolation; and how a state's time maps into its clip.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_pose.h"

namespace dc {
namespace {

// Linear and Step channels take one value per key, CubicSpline three. A rotation's Vec4 holds x,
// y, z, w in that order.
AnimationChannel channel(ChannelPath path, Interpolation interpolation, std::vector<float> times,
                         std::vector<Vec4> values) {
  AnimationChannel c;
  c.node = 0;
  c.path = path;
  c.interpolation = interpolation;
  c.times = std::move(times);
  c.values = std::move(values);
  return c;
}

struct SampleCase {
  const char* what;
  Interpolation interpolation;
  float time;
  float want;  // the x value
};

class TranslationSample : public testing::TestWithParam<SampleCase> {};

// Keys at 0.5, 1 and 2 s with x = 1, 3 and -1.
TEST_P(TranslationSample, ReadsTheKeysAndWhatLiesBetween) {
  const SampleCase& c = GetParam();
  const AnimationChannel ch = channel(ChannelPath::Translation, c.interpolation, {0.5f, 1, 2},
                                      {Vec4(1, 0, 0, 0), Vec4(3, 0, 0, 0), Vec4(-1, 0, 0, 0)});
  EXPECT_NEAR(ch.sample(c.time).x, c.want, 1e-6f) << c.what;
}

// Linear blends by the share of the gap covered: 0.625 is (0.625 - 0.5) / 0.5 = 0.25 of the way
// from 1 to 3, so 1.5, and 1.75 is 0.75 of the way from 3 to -1, so 0. Step holds the earlier key
// until the next one's exact time. Outside the keys the nearest end value holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationSample,
    testing::Values(SampleCase{"linear before the first key", Interpolation::Linear, 0, 1},
                    SampleCase{"linear at the first key", Interpolation::Linear, 0.5f, 1},
                    SampleCase{"linear a quarter in", Interpolation::Linear, 0.625f, 1.5f},
                    SampleCase{"linear at a middle key", Interpolation::Linear, 1, 3},
                    SampleCase{"linear going down", Interpolation::Linear, 1.75f, 0},
                    SampleCase{"linear at the last key", Interpolation::Linear, 2, -1},
                    SampleCase{"linear after the last key", Interpolation::Linear, 9, -1},
                    SampleCase{"step at a key", Interpolation::Step, 1, 3},
                    SampleCase{"step just before a key", Interpolation::Step, 0.999f, 1},
                    SampleCase{"step between keys", Interpolation::Step, 1.9f, 3},
                    SampleCase{"step at the last key", Interpolation::Step, 2, -1}),
    test::caseName);

TEST(ClipSampling, LinearRotationsTurnAlongTheShorterArc) {
  const Quat a = glm::angleAxis(glm::radians(10.0f), Vec3(0, 1, 0));
  const Quat b = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  // The second key written with the opposite sign: the same rotation.
  const AnimationChannel ch = channel(ChannelPath::Rotation, Interpolation::Linear, {0, 1},
                                      {Vec4(a.x, a.y, a.z, a.w), Vec4(-b.x, -b.y, -b.z, -b.w)});
  Trs pose;
  ch.apply(0.5f, pose);
  const Quat half = glm::angleAxis(glm::radians(50.0f), Vec3(0, 1, 0));
  // Halfway between 10 and 90 degrees is 50. The absolute value accepts either sign, since q and
  // -q are the same rotation. Blending straight towards the negated key would take the long way
  // round and miss this.
  EXPECT_NEAR(std::abs(glm::dot(pose.rotation, half)), 1.0f, 1e-6f);
  // A plain average of the two keys, with their signs matched, would have length cos 20° ≈ 0.94,
  // so the result must be kept at unit length.
  EXPECT_NEAR(glm::length(pose.rotation), 1.0f, 1e-6f);
}

TEST(ClipSampling, CubicSplinesPassTheirKeysAndFollowTheirTangents) {
  // Keys 0 → 1 over 2 s; flat tangents give the smooth step, 0.5 halfway and
  // 0.15625 a quarter in; an out-tangent of 1 per second lifts the start.
  auto cubic = [](float outTangent) {
    // Each key is stored as in-tangent, value, out-tangent: the first three entries belong to the
    // key at 0 s, the last three to the one at 2 s.
    return channel(
        ChannelPath::Translation, Interpolation::CubicSpline, {0, 2},
        {Vec4(0), Vec4(0), Vec4(outTangent, 0, 0, 0), Vec4(0), Vec4(1, 0, 0, 0), Vec4(0)});
  };
  EXPECT_NEAR(cubic(0).sample(0).x, 0, 1e-6f);
  EXPECT_NEAR(cubic(0).sample(2).x, 1, 1e-6f);
  EXPECT_NEAR(cubic(0).sample(1).x, 0.5f, 1e-6f);
  EXPECT_NEAR(cubic(0).sample(0.5f).x, 0.15625f, 1e-6f);
  // m0 = 1 × 2 s: adds (u³ - 2u² + u) × 2 = 0.140625 × 2 at u = 0.25.
  EXPECT_NEAR(cubic(1).sample(0.5f).x, 0.15625f + 0.28125f, 1e-6f);
}

TEST(ClipSampling, AClipLastsUntilItsLastKey) {
  AnimationClip clip;
  clip.channels.push_back(
      channel(ChannelPath::Scale, Interpolation::Step, {0, 0.75f}, {Vec4(1), Vec4(2)}));
  clip.channels.push_back(
      channel(ChannelPath::Translation, Interpolation::Linear, {0.25f, 1.5f}, {Vec4(0), Vec4(1)}));
  // The duration is a stored field, so it is worked out after the channels are added. It is the
  // latest key of them all, 1.5, and the late first key at 0.25 takes nothing off it.
  clip.updateDuration();
  EXPECT_EQ(clip.duration, 1.5f);
}

struct TimeCase {
  const char* what;
  bool loop;
  float speed;
  double seconds;
  double want;
};

class StateTime : public testing::TestWithParam<TimeCase> {};

// A clip of 0.8 s.
TEST_P(StateTime, WrapsALoopAndHoldsTheEndOfAOneShot) {
  const TimeCase& c = GetParam();
  AnimationClip clip;
  clip.duration = 0.8f;
  AnimatorState state;
  state.loop = c.loop;
  state.speed = c.speed;
  // The float 0.8f lies slightly above the double 0.8, so a plain double remainder after exactly
  // one pass would give 0.8 where 0 is wanted.
  EXPECT_NEAR(clipTime(state, clip, c.seconds), c.want, 1e-6) << c.what;
}

// Speed scales the seconds before the wrap or the hold: 0.5 s at double speed is 1.0, which wraps
// to 1.0 - 0.8 = 0.2. A one shot at 3 s stays at 0.8, and speed 0 stays at the start however long
// it runs.
INSTANTIATE_TEST_SUITE_P(Cases, StateTime,
                         testing::Values(TimeCase{"loop, first pass", true, 1, 0.5, 0.5},
                                         TimeCase{"loop, second pass", true, 1, 1.0, 0.2},
                                         TimeCase{"loop, exactly one pass", true, 1, 0.8, 0},
                                         TimeCase{"loop at double speed", true, 2, 0.5, 0.2},
                                         TimeCase{"one shot, playing", false, 1, 0.5, 0.5},
                                         TimeCase{"one shot, over", false, 1, 3, 0.8},
                                         TimeCase{"half speed", false, 0.5f, 1, 0.5},
                                         TimeCase{"stopped", true, 0, 5, 0}),
                         test::caseName);

}  // namespace
}  // namespace dc
