// A chain of 20,000 parents built by code: world poses, paths, activity and
// destruction all walk it in loops. Each test runs its walks on a thread with
// a 256 KB stack, so a recursion as deep as the chain would crash it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

constexpr int kChain = 20'000;
constexpr size_t kSmallStack = 256 * 1024;

// Runs `work` to its end on a thread with a small stack.
void onSmallStack(const std::function<void()>& work) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
  pthread_t thread;
  auto run = [](void* w) -> void* {
    (*static_cast<const std::function<void()>*>(w))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Counts the activity changes it is told of.
class Switch : public Component {
 public:
  int enabled = 0, disabled = 0, destroyed = 0;
  static void declareFields(FieldList<Switch>&) {}
  void onEnable() override { ++enabled; }
  void onDisable() override { ++disabled; }
  void onDestroy() override { ++destroyed; }
};

// prefix + number, appended (g++ 12 warns falsely, -Wrestrict, on a literal
// plus a temporary string).
std::string named(const char* prefix, int number) {
  std::string text = prefix;
  text += std::to_string(number);
  return text;
}

void setChainPose(GameObject& o, int i, Quat turn) {
  o.setLocalPosition({1, 0, 0});
  o.setLocalRotation(turn);
  o.setLocalScale(Vec3(i % 2 == 0 ? 2.0f : 0.5f));
}

// n0/n1/.../n(count-1), each the child of the one before, each with the same
// local pose: a step along x, a turn about y and a scale of 2 and 1/2 in turn.
// Built from the bottom up: each new object becomes the parent of the chain
// made so far. (Top down, each setParent would walk the whole chain above to
// rule out a cycle and to read its activity: loops, but n^2 / 2 steps.)
std::vector<GameObject*> buildChain(Scene& scene, int count, Quat turn) {
  std::vector<GameObject*> chain(size_t(count), nullptr);
  for (int i = count - 1; i >= 0; --i) {
    GameObject& o = scene.createObject(named("n", i));
    chain[size_t(i)] = &o;
    if (i + 1 < count) {
      GameObject& below = *chain[size_t(i) + 1];
      below.setParent(&o);
      setChainPose(below, i + 1, turn);
    }
  }
  setChainPose(*chain.front(), 0, turn);
  return chain;
}

struct Pose {
  Vec3 position{0};
  Quat rotation = kIdentity;
  Vec3 scale{1};
  Mat4 world{1};
};

// What the recursive definitions compute for the last of the chain, in the
// recursion's operations and order: each world pose from the parent's, from
// the root down (position: the parent's matrix on the local position;
// rotation: the parent's rotation times the local one, normalised; scale:
// the parent's scale times the local one).
Pose recursiveMath(const std::vector<GameObject*>& chain) {
  Pose parent, last;
  for (size_t i = 0; i < chain.size(); ++i) {
    const GameObject& o = *chain[i];
    const Mat4 m = glm::translate(Mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
                   glm::scale(Mat4(1), o.localScale());
    Pose p;
    if (i == 0) {
      p = {o.localPosition(), o.localRotation(), o.localScale(), m};
    } else {
      p.position = Vec3(parent.world * Vec4(o.localPosition(), 1));
      p.rotation = glm::normalize(parent.rotation * o.localRotation());
      p.scale = parent.scale * o.localScale();
      p.world = parent.world * m;
    }
    last = p;
    parent = p;
  }
  return last;
}

void expectSame(const Pose& got, const Pose& want) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got.position[i], want.position[i]) << "position " << i;
    EXPECT_EQ(got.scale[i], want.scale[i]) << "scale " << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got.rotation[i], want.rotation[i]) << "rotation " << i;
    for (int j = 0; j < 4; ++j) EXPECT_EQ(got.world[i][j], want.world[i][j]) << i << "," << j;
  }
}

Pose poseOf(const GameObject& o) {
  return {o.position(), o.rotation(), o.lossyScale(), o.localToWorld()};
}

TEST(DeepHierarchy, HalfTurnsAndScalesGiveTheirExactAnswerAtTheEndOfTheChain) {
  EngineFixture f;
  // Half turns about y and scales of 2 and 1/2 are exact in floats: the
  // chain's end is at a known point. Step k adds 2 * (-1, 0, 0) after a
  // parent with an odd number of half turns (scale 2), 1 * (1, 0, 0) after
  // one with an even number (scale 1); from n0 at (1, 0, 0), n19999 is at
  // (1 - 9999 - 2, 0, 0).
  const Quat halfTurn(0, 0, 1, 0);
  Pose end, moved;
  onSmallStack([&] {
    const std::vector<GameObject*> chain = buildChain(f.scene(), kChain, halfTurn);
    end = poseOf(*chain.back());
    // A write at the root clears every pose below it; the end's is made anew
    // from the root down.
    chain.front()->setLocalPosition({5, 0, 0});
    moved = poseOf(*chain.back());
  });
  EXPECT_EQ(end.position, Vec3(-10000, 0, 0));
  EXPECT_EQ(end.scale, Vec3(1));  // 2 * 1/2, 10,000 times
  // 20,000 half turns: a whole number of full turns, read as q or -q.
  EXPECT_EQ(std::abs(end.rotation.w), 1.0f);
  EXPECT_EQ(moved.position, Vec3(-9996, 0, 0));
}

TEST(DeepHierarchy, QuarterTurnsGiveWhatTheRecursiveMathGivesBitForBit) {
  EngineFixture f;
  std::vector<GameObject*> chain;
  Pose first, again, rotated;
  onSmallStack([&] {
    chain = buildChain(f.scene(), kChain, eulerDegrees({0, 90, 0}));
    first = poseOf(*chain.back());
    again = poseOf(*chain.back());  // from the poses kept
    chain[kChain / 2]->setLocalRotation(eulerDegrees({0, 45, 0}));
    rotated = poseOf(*chain.back());
  });
  expectSame(again, first);
  expectSame(rotated, recursiveMath(chain));
  chain[kChain / 2]->setLocalRotation(eulerDegrees({0, 90, 0}));
  expectSame(first, recursiveMath(chain));
  // Every four quarter turns the steps (2, 1, 2, 1 long) come back to where
  // they started: the last three of them go -z, -x, +z from (1, 0, 0).
  EXPECT_NEAR(glm::length(first.position), 0, 0.05f);
}

TEST(DeepHierarchy, PathsActivityAndDestructionWalkTheWholeChain) {
  EngineFixture f;
  std::string path, expected;
  bool activeBefore = false, activeAfter = true, activeAgain = false;
  size_t found = 0;
  bool endAlive = true;
  Switch* end = nullptr;
  Ref<GameObject> endRef;
  onSmallStack([&] {
    const std::vector<GameObject*> chain = buildChain(f.scene(), kChain, kIdentity);
    end = &chain.back()->addComponent<Switch>();
    endRef = *chain.back();
    path = chain.back()->path();
    for (int i = 0; i < kChain; ++i) expected += named(i ? "/n" : "n", i);
    activeBefore = chain.back()->activeInHierarchy();
    chain.front()->setActive(false);
    activeAfter = chain.back()->activeInHierarchy();
    chain.front()->setActive(true);
    activeAgain = chain.back()->activeInHierarchy();
    std::vector<Switch*> switches;
    chain.front()->getComponentsInChildren(switches);
    found = switches.size();
    EXPECT_EQ(f.scene().find(path), chain.back());
    f.scene().destroy(*chain.front());
    endAlive = bool(endRef);
  });
  EXPECT_EQ(path, expected);
  EXPECT_TRUE(activeBefore);
  EXPECT_FALSE(activeAfter);
  EXPECT_TRUE(activeAgain);
  EXPECT_EQ(found, 1u);
  EXPECT_FALSE(endAlive);
  // Told on the way down each time, and destroyed with the chain.
  EXPECT_EQ(end->disabled, 1);
  EXPECT_EQ(end->enabled, 1);
  EXPECT_EQ(end->destroyed, 1);
  onSmallStack([&] { f.frames(1); });
  EXPECT_TRUE(f.scene().objects().empty());
}

TEST(DeepHierarchy, AChainBuiltTopDownGivesTheSamePoses) {
  // Each object made under the one before, as code usually makes them.
  EngineFixture f;
  constexpr int kTopDown = 3'000;
  const Quat turn = eulerDegrees({0, 90, 0});
  Pose topDown, bottomUp;
  onSmallStack([&] {
    std::vector<GameObject*> chain;
    for (int i = 0; i < kTopDown; ++i) {
      chain.push_back(
          &f.scene().createObject(named("n", i), chain.empty() ? nullptr : chain.back()));
      setChainPose(*chain.back(), i, turn);
    }
    topDown = poseOf(*chain.back());
    bottomUp = poseOf(*buildChain(f.scene(), kTopDown, turn).back());
  });
  expectSame(topDown, bottomUp);
}

TEST(DeepHierarchy, ReparentingUnderADeepChainKeepsTheWorldPose) {
  EngineFixture f;
  Vec3 before{0}, after{1};
  onSmallStack([&] {
    const std::vector<GameObject*> chain = buildChain(f.scene(), kChain, Quat(0, 0, 1, 0));
    GameObject& loose = f.scene().createObject("loose");
    loose.setPosition({3, 4, 5});
    before = loose.position();
    loose.setParent(chain.back());
    after = loose.position();
    loose.setParent(nullptr);
  });
  EXPECT_EQ(before, Vec3(3, 4, 5));
  EXPECT_NEAR(glm::distance(after, before), 0, 1e-3f);
}

}  // namespace
}  // namespace dc
