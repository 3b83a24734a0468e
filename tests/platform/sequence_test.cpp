// Timed sequences on game time: exact frame counts, time scale, lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/time/time.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

class Owner : public Component {
 public:
  static void declareFields(FieldList<Owner>&) {}
};

// Records the frame of each step; a shared_ptr local shows the frame is freed.
Sequence steps(std::vector<int64_t>* frames, float first, float second,
               std::shared_ptr<int> witness) {
  frames->push_back(Time::frameCount());
  co_await wait(first);
  frames->push_back(Time::frameCount());
  co_await wait(second);
  frames->push_back(Time::frameCount());
  (void)witness;
}

TEST(Sequence, WaitsEndOnExactFrames) {
  struct Case {
    float first, second, scale;
    int64_t frameOfSecond, frameOfThird;
  };
  // Started in frame 1: a 0.2 s wait at 1/60 s is 12 frames; a wait of 0 is the
  // next frame; 1 s at time scale 0.3 lasts 200 frames.
  const Case cases[] = {{0.2f, 0.2f, 1, 13, 25}, {0, 0, 1, 2, 3}, {1, 0.5f, 0.3f, 201, 301}};
  for (const Case& c : cases) {
    EngineFixture f;
    Owner& owner = f.scene().createObject("O").addComponent<Owner>();
    Time::setTimeScale(c.scale);
    f.frames(1);
    std::vector<int64_t> frames;
    owner.startSequence(steps(&frames, c.first, c.second, nullptr));
    ASSERT_EQ(frames, std::vector<int64_t>{1});  // the first step runs inside the start
    f.frames(400);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, c.frameOfSecond, c.frameOfThird}))
        << "waits " << c.first << ", " << c.second << " at scale " << c.scale;
  }
}

TEST(Sequence, ATimeScaleWriteAppliesFromTheNextFrame) {
  EngineFixture f;
  Owner& owner = f.scene().createObject("O").addComponent<Owner>();
  std::vector<int64_t> frames;
  f.frames(1);
  owner.startSequence(steps(&frames, 0.1f, 0, nullptr));
  f.frames(3);               // 3/60 s of the 0.1 s pass at scale 1
  Time::setTimeScale(0.5f);  // the remaining 0.05 s take 6 frames at half speed
  f.frames(20);
  EXPECT_EQ(frames[1], 1 + 3 + 6);
}

TEST(Sequence, EndsWithItsOwnerAndFreesItsFrame) {
  for (bool deactivate : {false, true}) {
    EngineFixture f;
    GameObject& o = f.scene().createObject("O");
    Owner& owner = o.addComponent<Owner>();
    auto witness = std::make_shared<int>(0);
    std::vector<int64_t> frames;
    owner.startSequence(steps(&frames, 0.5f, 0.5f, witness));
    f.frames(5);
    if (deactivate)
      o.setActive(false);
    else
      f.scene().destroy(o);
    EXPECT_EQ(witness.use_count(), 1) << "the suspended frame was freed";
    f.frames(120);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(f.scene().sequences().runningCount(), 0u);
  }
}

TEST(Sequence, EachStartIsAnIndependentRun) {
  EngineFixture f;
  Owner& owner = f.scene().createObject("O").addComponent<Owner>();
  std::vector<int64_t> a, b;
  owner.startSequence(steps(&a, 0.5f, 0, nullptr));
  f.frames(6);
  owner.startSequence(steps(&b, 0.5f, 0, nullptr));
  f.frames(60);
  EXPECT_EQ(a[1] + 6, b[1]);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(b.size(), 3u);
}

// A step that destroys its own owner finishes the step, then the run ends.
Sequence selfDestruct(Scene* scene, GameObject* self, int* after) {
  co_await nextFrame();
  scene->destroy(*self);
  ++*after;
  co_await wait(0.1f);
  ++*after;
}

TEST(Sequence, AStepThatDestroysItsOwnerEndsTheRunAtItsNextWait) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  Owner& owner = o.addComponent<Owner>();
  int after = 0;
  owner.startSequence(selfDestruct(&f.scene(), &o, &after));
  f.frames(30);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(f.scene().sequences().runningCount(), 0u);
}

TEST(Time, FramesAreCappedAndDurationsReadAsWritten) {
  EngineFixture f;
  f.frames(1, 5.0);
  EXPECT_DOUBLE_EQ(Time::unscaledDelta(), 1.0 / 3);
  EXPECT_EQ(Time::exact(0.2f), 0.2);
  EXPECT_EQ(Time::exact(0.3f), 0.3);
  EXPECT_EQ(Time::exact(8.0f), 8.0);
  EXPECT_EQ(Time::exact(0.02f * 0.3f), 0.006);
}

}  // namespace
}  // namespace dc
