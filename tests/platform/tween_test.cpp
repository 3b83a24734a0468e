// Tweens on game time: each kind, the eases, exact frame counts, order,
// killing and destroyed targets, callbacks, and preset tweens by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/time/ease.h"
#include "platform/time/time.h"
#include "platform/time/tween.h"
#include "platform/time/tween_preset.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

constexpr float kNear = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kNear) << what;
  EXPECT_NEAR(actual.y, expected.y, kNear) << what;
  EXPECT_NEAR(actual.z, expected.z, kNear) << what;
}

// The angle of a rotation about Y, in degrees.
float yawDegrees(Quat q) {
  return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

TEST(TweenKinds, StartMidwayAndEndOnTheExactFrame) {
  struct Case {
    const char* name;
    std::function<TweenSetup(TweenManager&, GameObject&, float* value)> start;
    std::function<Vec3(const GameObject&, float value)> read;
    Vec3 atStart, midway, atEnd;
  };
  // Every tween runs 1 s, linear, on an object at (1, 2, 3) under a parent at
  // (10, 0, 0); the read value is checked at 0, 30 and 60 frames of 1/60 s.
  const Case cases[] = {
      {"move",
       [](TweenManager& t, GameObject& o, float*) {
         return t.move(o, {13, 4, 5}, 1);
       },
       [](const GameObject& o, float) { return o.position(); },
       {11, 2, 3},
       {12, 3, 4},
       {13, 4, 5}},
      {"localMove",
       [](TweenManager& t, GameObject& o, float*) {
         return t.localMove(o, {3, 2, -1}, 1);
       },
       [](const GameObject& o, float) { return o.localPosition(); },
       {1, 2, 3},
       {2, 2, 1},
       {3, 2, -1}},
      {"moveAxis z",
       [](TweenManager& t, GameObject& o, float*) { return t.moveAxis(o, 2, 7, 1); },
       [](const GameObject& o, float) { return o.position(); },
       {11, 2, 3},
       {11, 2, 5},
       {11, 2, 7}},
      {"scale uniform",
       [](TweenManager& t, GameObject& o, float*) { return t.scale(o, 3.0f, 1); },
       [](const GameObject& o, float) { return o.localScale(); },
       {1, 1, 1},
       {2, 2, 2},
       {3, 3, 3}},
      {"scale per axis",
       [](TweenManager& t, GameObject& o, float*) { return t.scale(o, Vec3(3, 1, 0), 1); },
       [](const GameObject& o, float) { return o.localScale(); },
       {1, 1, 1},
       {2, 1, 0.5f},
       {3, 1, 0}},
      // One hop of height 2: at half time it is 2 above the straight way.
      {"jump",
       [](TweenManager& t, GameObject& o, float*) {
         return t.jump(o, {15, 2, 3}, 2, 1, 1);
       },
       [](const GameObject& o, float) { return o.position(); },
       {11, 2, 3},
       {13, 4, 3},
       {15, 2, 3}},
      // Two hops: at half time it is between them, on the straight way.
      {"localJump two hops",
       [](TweenManager& t, GameObject& o, float*) {
         return t.localJump(o, {1, 4, 3}, 1, 2, 1);
       },
       [](const GameObject& o, float) { return o.localPosition(); },
       {1, 2, 3},
       {1, 3, 3},
       {1, 4, 3}},
      {"localRotate",
       [](TweenManager& t, GameObject& o, float*) {
         return t.localRotate(o, glm::angleAxis(glm::radians(90.0f), kUp), 1);
       },
       [](const GameObject& o, float) { return Vec3(yawDegrees(o.localRotation()), 0, 0); },
       {0, 0, 0},
       {45, 0, 0},
       {90, 0, 0}},
      {"to",
       [](TweenManager& t, GameObject& o, float* v) {
         return t.to(
             o, [v] { return *v; }, [v](float x) { *v = x; }, -4, 1);
       },
       [](const GameObject&, float v) { return Vec3(v); },
       {6, 6, 6},
       {1, 1, 1},
       {-4, -4, -4}},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    GameObject& parent = f.scene().createObject("P");
    parent.setPosition({10, 0, 0});
    GameObject& o = f.scene().createObject("O", &parent);
    o.setLocalPosition({1, 2, 3});
    float value = 6;
    int completions = 0;
    TweenId id = c.start(f.scene().tweens(), o, &value).ease(Ease::Linear).onComplete([&] {
      ++completions;
    });
    expectNear(c.read(o, value), c.atStart, std::string(c.name) + " at the start");
    f.frames(30);
    expectNear(c.read(o, value), c.midway, std::string(c.name) + " midway");
    f.frames(29);
    EXPECT_TRUE(f.scene().tweens().isActive(id)) << c.name;
    EXPECT_EQ(completions, 0) << c.name;
    f.frames(1);
    const Vec3 end = c.read(o, value);
    if (std::string(c.name) == "localRotate")
      EXPECT_EQ(o.localRotation(), glm::normalize(glm::angleAxis(glm::radians(90.0f), kUp)));
    else
      EXPECT_EQ(end, c.atEnd) << c.name << " lands exactly on its end";
    EXPECT_FALSE(f.scene().tweens().isActive(id)) << c.name;
    EXPECT_EQ(completions, 1) << c.name;
    f.frames(5);
    EXPECT_EQ(completions, 1) << c.name << " completes once";
    EXPECT_EQ(f.scene().tweens().activeCount(), 0u);
  }
}

TEST(TweenKinds, ShakeStaysWithinStrengthEndsWhereItBeganAndRepeatsWithTheSeed) {
  auto run = [](uint64_t seed) {
    EngineFixture f;
    f.engine.random().setSeed(seed);
    GameObject& cam = f.scene().createObject("Cam");
    cam.setPosition({0, 5, -10});
    f.scene().tweens().shakePosition(cam, 0.5f, 0.15f, 10, 90, false, true);
    std::vector<Vec3> path;
    for (int i = 0; i < 30; ++i) {
      f.frames(1);
      path.push_back(cam.position());
    }
    return path;
  };
  const std::vector<Vec3> a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.back(), Vec3(0, 5, -10));
  bool moved = false;
  for (Vec3 p : a) {
    const Vec3 d = p - Vec3(0, 5, -10);
    EXPECT_LE(std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}), 0.15f + 1e-6f);
    moved = moved || glm::length(d) > 0.01f;
  }
  EXPECT_TRUE(moved);
}

// A camera's advance along z with shakes over it, frame by frame against the
// same advance alone: a shake adds to where the advance puts the camera,
// whichever of the two started first, and once no shake runs the camera is
// exactly where the advance alone would have it.
TEST(TweenKinds, AShakeAddsItsOffsetToWhatAConcurrentMoveWrites) {
  struct Case {
    const char* name;
    int moveAt;                 // the frame before which the advance starts
    std::vector<int> shakesAt;  // likewise, each shake
    int killAt = -1;            // the first shake is killed before this frame
  };
  const Case cases[] = {
      {"a shake started while the camera advances", 0, {10}},
      {"an advance started while the camera shakes", 3, {0}},
      {"two shakes over one advance", 0, {5, 12}},
      {"a shake that outlasts the advance", 0, {55}},
      {"a shake killed midway", 0, {10}, 15},
  };
  constexpr float kStrength = 0.15f;
  constexpr float kShakeTime = 0.2f;
  constexpr int kShakeFrames = 12;
  auto run = [](const Case& c, bool shakes) {
    EngineFixture f;
    TweenManager& tweens = f.scene().tweens();
    GameObject& cam = f.scene().createObject("Cam");
    cam.setPosition({0, 5, -10});
    TweenId first;
    std::vector<Vec3> path;
    for (int frame = 0; frame < 90; ++frame) {
      if (frame == c.moveAt) tweens.moveAxis(cam, 2, 20, 1).ease(Ease::Linear);
      for (int at : c.shakesAt)
        if (shakes && frame == at) {
          const TweenId id = tweens.shakePosition(cam, kShakeTime, kStrength, 10, 90, false, true);
          if (!first) first = id;
        }
      if (frame == c.killAt) tweens.kill(first);
      f.frames(1);
      path.push_back(cam.position());
    }
    return path;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Vec3> shaken = run(c, true), alone = run(c, false);
    const int quiet = c.killAt >= 0 ? c.killAt : c.shakesAt.back() + kShakeFrames;
    const float reach = kStrength * float(c.shakesAt.size());
    float furthest = 0, largestStep = 0, advanceStep = 0;
    for (size_t i = 0; i < shaken.size(); ++i) {
      const float off = glm::length(shaken[i] - alone[i]);
      furthest = std::max(furthest, off);
      EXPECT_LE(off, reach + 1e-5f) << "frame " << i;
      if (int(i) >= quiet) {
        EXPECT_EQ(shaken[i], alone[i]) << "frame " << i;
      }
      if (i == 0) continue;
      largestStep = std::max(largestStep, glm::length(shaken[i] - shaken[i - 1]));
      advanceStep = std::max(advanceStep, glm::length(alone[i] - alone[i - 1]));
    }
    EXPECT_GT(furthest, 0.01f);
    EXPECT_LE(largestStep, advanceStep + kStrength);
    EXPECT_EQ(shaken.back(), Vec3(0, 5, 20));
  }
}

TEST(TweenEase, EndsExactAndKnownMidpoints) {
  struct Case {
    Ease ease;
    double half;
  };
  // Values of the Penner curves at t = 0.5.
  const Case cases[] = {
      {Ease::Linear, 0.5},       {Ease::InSine, 0.29289321881}, {Ease::OutSine, 0.70710678118},
      {Ease::InOutSine, 0.5},    {Ease::InQuad, 0.25},          {Ease::OutQuad, 0.75},
      {Ease::InOutQuad, 0.5},    {Ease::InCubic, 0.125},        {Ease::OutCubic, 0.875},
      {Ease::InOutCubic, 0.5},   {Ease::InQuart, 0.0625},       {Ease::OutQuart, 0.9375},
      {Ease::InOutQuart, 0.5},   {Ease::InQuint, 0.03125},      {Ease::OutQuint, 0.96875},
      {Ease::InOutQuint, 0.5},   {Ease::InExpo, 0.03125},       {Ease::OutExpo, 0.96875},
      {Ease::InOutExpo, 0.5},    {Ease::InCirc, 0.13397459622}, {Ease::OutCirc, 0.86602540378},
      {Ease::InOutCirc, 0.5},    {Ease::InBack, -0.0876975},    {Ease::OutBack, 1.0876975},
      {Ease::InOutBack, 0.5},    {Ease::InElastic, -0.015625},  {Ease::OutElastic, 1.015625},
      {Ease::InOutElastic, 0.5}, {Ease::InBounce, 0.234375},    {Ease::OutBounce, 0.765625},
      {Ease::InOutBounce, 0.5},
  };
  static_assert(std::size(cases) == size_t(kEaseCount), "every ease has a row");
  for (const Case& c : cases) {
    const std::string name(easeName(c.ease));
    EXPECT_EQ(evaluate(c.ease, 0), 0.0) << name;
    EXPECT_EQ(evaluate(c.ease, 1), 1.0) << name;
    EXPECT_NEAR(evaluate(c.ease, 0.5), c.half, 1e-9) << name;
    // Level data names each ease as it is spelled in code.
    EXPECT_EQ(easeByName(name), c.ease) << name;
  }
}

TEST(TweenEase, NamesAreExact) {
  for (const char* bad : {"", "outquad", "Out Quad", "OutQuad ", "Bounce", "OutBounceX"})
    EXPECT_FALSE(easeByName(bad).has_value()) << '"' << bad << '"';
  EXPECT_EQ(easeByName("InOutSine"), Ease::InOutSine);
}

TEST(TweenTiming, DefaultEaseIsOutQuad) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  f.scene().tweens().moveAxis(o, 0, 4, 1);
  f.frames(30);
  EXPECT_NEAR(o.position().x, 3.0f, kNear);
}

TEST(TweenTiming, DelayHoldsTheStartUntilItIsOver) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  int updates = 0;
  TweenId id =
      f.scene().tweens().moveAxis(o, 0, 10, 1).ease(Ease::Linear).delay(0.5f).onUpdate([&] {
        ++updates;
      });
  f.frames(10);
  // Moved by someone else during the delay: the tween starts from there.
  o.setPosition({4, 0, 0});
  f.frames(19);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(o.position().x, 4.0f);
  f.frames(1);  // frame 30: the delay is over, elapsed 0
  EXPECT_EQ(updates, 1);
  EXPECT_NEAR(o.position().x, 4.0f, kNear);
  f.frames(30);
  EXPECT_NEAR(o.position().x, 7.0f, kNear);
  f.frames(29);
  EXPECT_TRUE(f.scene().tweens().isActive(id));
  f.frames(1);  // 0.5 s + 1 s = frame 90
  EXPECT_EQ(o.position().x, 10.0f);
  EXPECT_FALSE(f.scene().tweens().isActive(id));
}

TEST(TweenTiming, ZeroDurationLandsOnTheEndAtTheFirstUpdate) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  int completions = 0;
  f.scene().tweens().move(o, {1, 2, 3}, 0).onComplete([&] { ++completions; });
  EXPECT_EQ(o.position(), Vec3(0));
  f.frames(1);
  EXPECT_EQ(o.position(), Vec3(1, 2, 3));
  EXPECT_EQ(completions, 1);
}

TEST(TweenTiming, TimeScaleChangesGiveExactFrameCounts) {
  struct Case {
    float scaleBefore;
    int framesBefore;
    float scaleAfter;
    int framesToEnd;  // after the change
  };
  const Case cases[] = {
      {0.3f, 0, 0.3f, 200},  // 1 s at 0.3: 200 frames
      {1, 30, 0.5f, 60},     // half done, the other half at half speed
      {0.3f, 100, 1, 30},    // half done in slow motion, then back to normal
      {1, 15, 0, -1},        // frozen: never ends
  };
  for (const Case& c : cases) {
    EngineFixture f;
    GameObject& o = f.scene().createObject("O");
    Time::setTimeScale(c.scaleBefore);
    f.frames(1);  // the scale applies from the next frame
    TweenId id = f.scene().tweens().moveAxis(o, 1, 8, 1).ease(Ease::Linear);
    f.frames(c.framesBefore);
    Time::setTimeScale(c.scaleAfter);
    if (c.framesToEnd < 0) {
      f.frames(500);
      EXPECT_TRUE(f.scene().tweens().isActive(id));
      EXPECT_NEAR(o.position().y, 2.0f, kNear);
      continue;
    }
    f.frames(c.framesToEnd - 1);
    EXPECT_TRUE(f.scene().tweens().isActive(id)) << c.scaleBefore << " then " << c.scaleAfter;
    EXPECT_LT(o.position().y, 8.0f);
    f.frames(1);
    EXPECT_FALSE(f.scene().tweens().isActive(id)) << c.scaleBefore << " then " << c.scaleAfter;
    EXPECT_EQ(o.position().y, 8.0f);
  }
}

TEST(TweenOrder, TheLaterTweenOfTheSameValueWins) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  std::vector<std::string> seen;
  // The later dash governs the position until it ends; the earlier one still
  // completes on its own time, after which nothing drives the position.
  f.scene().tweens().move(o, {10, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([&] {
    seen.push_back("first");
  });
  f.frames(6);
  f.scene().tweens().move(o, {0, 0, -10}, 1).ease(Ease::Linear).onComplete([&] {
    seen.push_back("second");
  });
  // The second starts from where frame 6 left the object, not from where the
  // first moves it in frame 7 (that frame would carry a step of each); from
  // then on each frame shows the second one's value.
  const Vec3 from(10 * 6 / 30.0f, 0, 0);
  for (int frame = 7; frame <= 12; ++frame) {
    f.frames(1);
    expectNear(o.position(), from + (Vec3(0, 0, -10) - from) * ((frame - 6) / 60.0f),
               "frame " + std::to_string(frame));
  }
  f.frames(18);
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  f.frames(36);
  EXPECT_EQ(o.position(), Vec3(0, 0, -10));
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST(TweenKill, StopsWhereItIsWithoutCompleting) {
  EngineFixture f;
  GameObject& hero = f.scene().createObject("Hero");
  GameObject& other = f.scene().createObject("Other");
  TweenManager& tweens = f.scene().tweens();
  int completions = 0;
  auto count = [&] { ++completions; };
  TweenId dash = tweens.move(hero, {0, 0, 10}, 1).onComplete(count);
  tweens.moveAxis(hero, 1, 5, 1).onComplete(count);
  float fov = 50;
  tweens
      .to(
          hero, [&] { return fov; }, [&](float v) { fov = v; }, 47, 1)
      .onComplete(count);
  TweenId others = tweens.moveAxis(other, 0, 3, 1).onComplete(count);
  TweenId single = tweens.scale(other, 2.0f, 1).onComplete(count);
  EXPECT_EQ(tweens.activeCount(), 5u);
  f.frames(20);
  const Vec3 heroAt = hero.position();
  const float fovAt = fov;
  const Vec3 scaleAt = other.localScale();
  tweens.killAll(hero);
  tweens.kill(single);
  EXPECT_FALSE(tweens.isActive(dash));
  EXPECT_FALSE(tweens.isActive(single));
  EXPECT_TRUE(tweens.isActive(others));
  EXPECT_EQ(tweens.activeCount(), 1u);
  f.frames(60);
  EXPECT_EQ(hero.position(), heroAt);
  EXPECT_EQ(fov, fovAt);
  EXPECT_EQ(other.localScale(), scaleAt);
  EXPECT_EQ(other.position().x, 3.0f);
  EXPECT_EQ(completions, 1);  // only the other object's move
  tweens.kill(dash);          // a stale id is harmless
  tweens.kill(TweenId{});

  tweens.move(hero, {5, 5, 5}, 0.1f).onComplete(count);
  tweens.scale(other, 1.0f, 0.1f).onComplete(count);
  tweens.clear();
  EXPECT_EQ(tweens.activeCount(), 0u);
  f.frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(hero.position(), heroAt);
}

TEST(TweenKill, ADestroyedTargetIsLeftAloneAndNotCompleted) {
  EngineFixture f;
  GameObject& coin = f.scene().createObject("Coin");
  GameObject& child = f.scene().createObject("Child", &coin);
  int completions = 0;
  float value = 0;
  f.scene().tweens().moveAxis(coin, 1, 3.5f, 0.2f).onComplete([&] { ++completions; });
  f.scene().tweens().scale(child, 2.0f, 0.2f).onComplete([&] { ++completions; });
  f.scene()
      .tweens()
      .to(
          child, [&] { return value; }, [&](float v) { value = v; }, 1, 0.2f)
      .onComplete([&] { ++completions; });
  f.frames(3);
  f.scene().destroy(coin);
  EXPECT_EQ(f.scene().tweens().activeCount(), 0u);
  // A tween asked for on the destroyed coin (its memory lasts until the frame
  // ends) starts nothing.
  TweenSetup late =
      f.scene().tweens().move(coin, {1, 1, 1}, 0.6f).onComplete([&] { ++completions; });
  EXPECT_FALSE(late.id());
  const float valueAt = value;
  f.frames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(value, valueAt);
}

TEST(TweenKill, ACompletionThatDestroysTheTargetStopsItsLaterTweensInTheSameUpdate) {
  EngineFixture f;
  GameObject& coin = f.scene().createObject("Coin");
  std::vector<std::string> seen;
  // The first chain's flight ends and picks the coin up (destroying it) while
  // the second chain's rise, started later, is still running.
  f.scene().tweens().move(coin, {0, 0, 4}, 0.1f).onComplete([&] {
    seen.push_back("pickup");
    f.scene().destroy(coin);
  });
  f.scene()
      .tweens()
      .moveAxis(coin, 1, 3.5f, 0.5f)
      .onUpdate([&] { seen.push_back("rise"); })
      .onComplete([&] { seen.push_back("second pickup"); });
  f.frames(6);
  EXPECT_EQ(seen.back(), "pickup");
  EXPECT_EQ(f.scene().tweens().activeCount(), 0u);
  f.frames(40);
  EXPECT_EQ(seen.back(), "pickup");
}

TEST(TweenKill, ANonFiniteEndIsRefusedWithALogLine) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  o.setPosition({1, 2, 3});
  const float nan = std::nanf("");
  EXPECT_FALSE(f.scene().tweens().move(o, {nan, 0, 0}, 1).id());
  EXPECT_FALSE(f.scene().tweens().moveAxis(o, 3, 1, 1).id());
  EXPECT_FALSE(f.scene().tweens().shakePosition(o, 1, INFINITY).id());
  f.frames(70);
  EXPECT_EQ(o.position(), Vec3(1, 2, 3));
  EXPECT_NE(f.trace().find("tween refused on O"), std::string::npos);
}

TEST(TweenCallbacks, TweensStartedFromCallbacksRunFromTheNextUpdate) {
  EngineFixture f;
  GameObject& label = f.scene().createObject("Combo");
  TweenManager& tweens = f.scene().tweens();
  std::vector<int64_t> popUpdates;
  // The combo pop: up to 1.4 in 0.1 s, then back to 1 in 0.1 s.
  tweens.scale(label, 1.4f, 0.1f).onComplete([&] {
    tweens.scale(label, 1.0f, 0.1f).onUpdate([&] { popUpdates.push_back(Time::frameCount()); });
  });
  f.frames(6);
  EXPECT_EQ(label.localScale(), Vec3(1.4f));
  EXPECT_TRUE(popUpdates.empty());
  f.frames(6);
  EXPECT_EQ(popUpdates, (std::vector<int64_t>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(label.localScale(), Vec3(1.0f));
}

TEST(TweenCallbacks, CallbacksMayStartManyAndKillTheirOwnTween) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  TweenManager& tweens = f.scene().tweens();
  // Enough new tweens from inside the update to need fresh slot storage while
  // the callback that starts them is running.
  int completions = 0;
  tweens.moveAxis(o, 0, 1, 0.1f).onComplete([&] {
    for (int i = 0; i < 300; ++i)
      tweens.moveAxis(o, 1, float(i), 0.1f).onComplete([&completions] { ++completions; });
  });
  TweenId self;
  int selfUpdates = 0;
  self = tweens.moveAxis(o, 2, 5, 1).onUpdate([&] {
    ++selfUpdates;
    tweens.kill(self);
  });
  f.frames(6);
  EXPECT_EQ(selfUpdates, 1);
  EXPECT_EQ(tweens.activeCount(), 300u);
  f.frames(6);
  EXPECT_EQ(completions, 300);
  EXPECT_EQ(o.position().y, 299.0f);  // the last started wins
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// --- preset tweens

TweenPreset& addPreset(GameObject& o, const char* id, const char* kind, Vec3 to,
                       bool relative = false) {
  TweenPreset& p = o.addComponent<TweenPreset>();
  p.id = id;
  p.kind = kind;
  p.to = to;
  p.relative = relative;
  p.duration = 0.5f;
  p.ease = "Linear";
  return p;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TweenPreset, RestartByIdPlaysThatObjectsPresetsFromTheirCapturedStart) {
  EngineFixture f;
  GameObject& door = f.scene().createObject("Door");
  GameObject& otherDoor = f.scene().createObject("OtherDoor");
  door.setLocalPosition({0, 0, 5});
  addPreset(door, "Open", "localRotate", {0, 90, 0});
  addPreset(door, "Open", "localMove", {0, 1, 0}, true);
  addPreset(door, "Cut", "uniformScale", {3, 0, 0});
  addPreset(otherDoor, "Open", "localRotate", {0, 90, 0});
  f.frames(1);

  EXPECT_TRUE(TweenPreset::restartById(door, "Open"));
  EXPECT_EQ(count(f.trace(), R"("kind":"preset","object":"Door","id":"Open")"), 1u);
  f.frames(15);
  EXPECT_NEAR(yawDegrees(door.localRotation()), 45.0f, 1e-3f);
  expectNear(door.localPosition(), {0, 0.5f, 5}, "relative move midway");
  f.frames(15);
  EXPECT_NEAR(yawDegrees(door.localRotation()), 90.0f, 1e-3f);
  EXPECT_EQ(door.localPosition(), Vec3(0, 1, 5));
  EXPECT_EQ(door.localScale(), Vec3(1));            // "Cut" not played
  EXPECT_EQ(otherDoor.localRotation(), kIdentity);  // same id elsewhere untouched

  // Again: back to the captured start (not from where it ended, nor twice as
  // far for the relative move).
  EXPECT_TRUE(TweenPreset::restartById(door, "Open"));
  EXPECT_NEAR(yawDegrees(door.localRotation()), 0.0f, 1e-3f);
  f.frames(15);
  expectNear(door.localPosition(), {0, 0.5f, 5}, "second play midway");
  f.frames(15);
  EXPECT_EQ(door.localPosition(), Vec3(0, 1, 5));

  // Mid-play: starts over, with no second tween fighting the first.
  f.frames(1);
  TweenPreset::restartById(door, "Open");
  f.frames(10);
  TweenPreset::restartById(door, "Open");
  EXPECT_EQ(f.scene().tweens().activeCount(), 2u);
  f.frames(30);
  EXPECT_EQ(door.localPosition(), Vec3(0, 1, 5));

  EXPECT_FALSE(TweenPreset::restartById(door, "Missing"));
  EXPECT_EQ(count(f.trace(), R"("id":"Missing")"), 0u);
  EXPECT_EQ(count(f.trace(), R"("kind":"preset")"), 4u);
}

TEST(TweenPreset, AutoPlayStartsWhenTheObjectFirstRuns) {
  EngineFixture f;
  GameObject& panel = f.scene().createObject("Panel");
  TweenPreset& p = addPreset(panel, "Fever", "scale", {2, 2, 1});
  p.autoPlay = true;
  p.delay = 0.25f;
  // First run in frame 1; the delay ends in frame 16, the play in frame 46.
  f.frames(15);
  EXPECT_EQ(panel.localScale(), Vec3(1));
  f.frames(30);
  EXPECT_LT(panel.localScale().x, 2.0f);
  f.frames(1);
  EXPECT_EQ(panel.localScale(), Vec3(2, 2, 1));
  EXPECT_EQ(count(f.trace(), R"("kind":"preset")"), 0u);  // only restarts by id are traced
}

TEST(TweenPreset, ValidationRefusesUnknownEaseOrKind) {
  EngineFixture f;
  const ComponentType* type = f.engine.components().find("TweenPreset");
  ASSERT_NE(type, nullptr);
  ASSERT_TRUE(type->validate);
  struct Case {
    const char* kind;
    const char* ease;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {
      {"move", "OutQuad", ""},
      {"uniformScale", "InOutSine", ""},
      {"move", "OutQaud", "field 'ease': 'OutQaud' is not an ease name"},
      {"move", "outBack", "field 'ease': 'outBack'"},
      {"rotate", "Linear", "field 'kind': 'rotate' is not one of move, localMove"},
  };
  for (const Case& c : cases) {
    GameObject& o = f.scene().createObject("O");
    TweenPreset& p = o.addComponent<TweenPreset>();
    p.kind = c.kind;
    p.ease = c.ease;
    const std::string problem = type->validate(p);
    if (std::string(c.problem).empty())
      EXPECT_EQ(problem, "") << c.kind << " " << c.ease;
    else
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
  }
}

}  // namespace
}  // namespace dc
