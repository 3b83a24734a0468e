// Animation poses: the Animator's state sampled on scaled time, cross-fades
// between states, and a disabled animator's frozen pose.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/animation.h"
#include "platform/animation/animation_pose.h"
#include "platform/animation/animation_setup.h"
#include "platform/render_data/model.h"
#include "platform/time/time.h"
#include "support/arm_model.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

// "Idle" loops the arm's Swing (Tip 0 → 90° about Z in 1 s); "Hit" fades
// over 0.25 s into "Dash", which plays Lift once (Root up 2 in 2 s).
const char* kController = R"({
  "parameters": {"triggers": ["Hit"]},
  "default": "Idle",
  "states": [
    {"name": "Idle", "clip": "Swing", "loop": true, "length": 1},
    {"name": "Dash", "clip": "Lift", "loop": false, "length": 2}
  ],
  "transitions": [{"from": "Any", "to": "Dash", "trigger": "Hit", "fade": 0.25}]
})";

constexpr double kFrame = 1.0 / 60;

// The angle of Tip's turn about Z, in degrees.
float tipAngle(const GameObject& tip) {
  const Quat q = tip.localRotation();
  return glm::degrees(2 * std::atan2(q.z, q.w));
}

struct Posed : test::EngineFixture {
  GameObject* hero = nullptr;
  Animator* animator = nullptr;
  Model* model = nullptr;

  Posed() : test::EngineFixture(false) {
    installAnimationPoses(engine);
    engine.startEmptyScene();
    hero = &scene().createObject("Hero");
    std::string error;
    auto asset = loadModelFromMemory(test::armGltf(), "arm.gltf", {}, &error);
    EXPECT_TRUE(asset) << error;
    model = &hero->addComponent<Model>();
    model->build(asset);
    animator = &hero->addComponent<Animator>();
    auto controller = AnimatorController::parse(kController, &error);
    EXPECT_TRUE(controller) << error;
    animator->setController(std::move(*controller));
  }
  GameObject& tip() { return *model->findNode("Tip"); }
  GameObject& root() { return *model->findNode("Root"); }
};

TEST(Poses, TheCurrentClipPlaysOnScaledTimeAndLoops) {
  Posed p;
  p.frames(15);  // 0.25 s
  EXPECT_NEAR(tipAngle(p.tip()), 22.5f, 1e-3f);
  Time::setTimeScale(0.5f);
  p.frames(30);  // 0.25 s more of scaled time in 0.5 s of real time
  EXPECT_NEAR(tipAngle(p.tip()), 45.0f, 1e-3f);
  Time::setTimeScale(1);
  p.frames(45);  // at 1.25 s, past the end of the 1 s clip: around again
  EXPECT_NEAR(tipAngle(p.tip()), 22.5f, 1e-3f);
  // Nodes no clip of the state keys keep their rest pose.
  EXPECT_EQ(p.tip().localPosition(), Vec3(0, 1, 0));
}

TEST(Poses, ACrossFadeBlendsFromTheStateLeftAndEndsOnTheNewClip) {
  Posed p;
  p.frames(30);
  p.animator->setTrigger("Hit");
  p.frames(1);  // the transition fires in this frame's per-frame step
  ASSERT_TRUE(p.animator->isInState("Dash"));
  // k frames into the fade: Idle goes on playing (entered 31 + k frames ago)
  // and weighs 1 - k/15; Dash has played k frames and weighs k/15.
  for (int k = 1; k <= 20; ++k) {
    p.frames(1);
    const float w = std::min(k / 15.0f, 1.0f);
    const float idleAngle = 90 * std::fmod((31 + k) / 60.0f, 1.0f);
    EXPECT_NEAR(tipAngle(p.tip()), idleAngle * (1 - w), 1e-2f) << k;
    EXPECT_NEAR(p.root().localPosition().y, (k / 60.0f) * w, 1e-5f) << k;
  }
  // After the fade, exactly the new clip: Lift keys no rotation of Tip.
  EXPECT_EQ(p.tip().localRotation(), kIdentity);
  EXPECT_EQ(p.animator->previousState(), nullptr);
}

TEST(Poses, AOneShotStateHoldsItsLastKeys) {
  Posed p;
  p.animator->setTrigger("Hit");
  p.frames(60 * 3);
  EXPECT_NEAR(p.root().localPosition().y, 2.0f, 1e-6f);
  EXPECT_EQ(p.tip().localScale(), Vec3(2));  // the step key at 1 s
}

TEST(Poses, ADisabledAnimatorKeepsItsPose) {
  Posed p;
  p.frames(20);
  const Quat frozen = p.tip().localRotation();
  p.animator->setEnabled(false);
  p.frames(20);
  EXPECT_EQ(p.tip().localRotation(), frozen);
  // Enabled again, it plays on from its state's clock.
  p.animator->setEnabled(true);
  p.frames(1);
  EXPECT_NEAR(tipAngle(p.tip()), 90 * 41 / 60.0f, 1e-3f);
}

// The animator posing a model is the nearest one on or above it at every
// frame, through animators destroyed and added and a new parent.
TEST(Poses, TheNearestAnimatorNowIsTheOneThatPoses) {
  Posed p;
  std::string error;
  auto controller = AnimatorController::parse(kController, &error);
  ASSERT_TRUE(controller) << error;
  p.frames(15);  // the hero's animator: 0.25 s into Swing
  GameObject& rig = p.scene().createObject("Rig");
  Animator& outer = rig.addComponent<Animator>();
  outer.setController(*controller);  // enters Idle now, at 0.25 s
  p.hero->setParent(&rig);
  p.frames(15);
  EXPECT_NEAR(tipAngle(p.tip()), 45.0f, 1e-3f) << "the hero's own animator is still the nearer";
  p.scene().destroy(*p.animator);
  p.frames(3);
  EXPECT_NEAR(tipAngle(p.tip()), 90.0f * (0.25f + 3 / 60.0f), 1e-3f)
      << "the rig's, once its own is gone";
  Animator& own = p.hero->addComponent<Animator>();
  own.setController(*controller);
  p.frames(6);
  EXPECT_NEAR(tipAngle(p.tip()), 9.0f, 1e-3f) << "a new one on the hero is nearer again";
  p.hero->setParent(nullptr);
  p.scene().destroy(own);
  p.frames(6);
  EXPECT_NEAR(tipAngle(p.tip()), 9.0f, 1e-3f) << "out from under the rig, nothing poses it";
}

TEST(Poses, AStateWithoutItsClipHoldsTheRestPoseAndSaysSoOnce) {
  const char* controller = R"({"default": "Lost", "states": [{"name": "Lost", "clip": "Nowhere"}],
                               "transitions": []})";
  Posed p;
  std::string error;
  auto c = AnimatorController::parse(controller, &error);
  ASSERT_TRUE(c) << error;
  p.tip().setLocalRotation(glm::angleAxis(1.0f, Vec3(0, 0, 1)));
  p.animator->setController(std::move(*c));
  p.frames(3);
  EXPECT_EQ(p.tip().localRotation(), kIdentity);
  const std::string& trace = p.trace();
  const size_t first = trace.find("no clip \\\"Nowhere\\\"");
  ASSERT_NE(first, std::string::npos) << trace;
  EXPECT_EQ(trace.find("no clip \\\"Nowhere\\\"", first + 1), std::string::npos);
}

// Copies of one file playing one clip at one time are posed alike; one that
// entered its state later, posed between them, keeps its own time.
TEST(Poses, ModelsOfOneFileInTheSameClipKeepTheirOwnTimes) {
  Posed p;
  auto copy = [&p](const char* name) -> std::pair<Model*, Animator*> {
    GameObject& o = p.scene().createObject(name);
    Model& m = o.addComponent<Model>();
    m.build(p.model->asset());
    return {&m, &o.addComponent<Animator>()};
  };
  auto [late, lateAnimator] = copy("Late");
  auto [twin, twinAnimator] = copy("Twin");
  std::string error;
  auto controller = AnimatorController::parse(kController, &error);
  ASSERT_TRUE(controller) << error;
  twinAnimator->setController(*controller);
  p.frames(15);
  lateAnimator->setController(*controller);
  p.frames(15);  // the hero and its twin 0.5 s into Swing, the late one 0.25 s
  EXPECT_NEAR(tipAngle(p.tip()), 45.0f, 1e-3f);
  EXPECT_EQ(twin->findNode("Tip")->localRotation(), p.tip().localRotation());
  EXPECT_NEAR(tipAngle(*late->findNode("Tip")), 22.5f, 1e-3f);
}

// The shipped hero with its shipped controller: a tap's "Hit" plays Dash,
// and once the fade is over every joint Dash keys holds the clip's value.
TEST(Poses, TheShippedHeroDashesWhenHit) {
  const std::filesystem::path assets = DASHCUT_SOURCE_ASSETS;
  if (!std::filesystem::exists(assets / "models/hero.gltf") ||
      !std::filesystem::exists(assets / "animators/hero.json"))
    GTEST_SKIP() << "no hero art yet";
  test::EngineFixture f(false);
  installAnimationPoses(f.engine);
  f.engine.startEmptyScene();
  GameObject& hero = f.scene().createObject("Hero");
  Model& model = hero.addComponent<Model>();
  // Level data sets the field before the component registers; added by code,
  // it registered empty, so it is built again by hand.
  model.model.value = "models/hero.gltf";
  model.awake();
  ASSERT_TRUE(model.built());
  Animator& animator = hero.addComponent<Animator>();
  animator.controller.value = "animators/hero.json";
  std::string error;
  ASSERT_TRUE(animator.loadController(&error)) << error;

  f.frames(30);
  animator.setTrigger("Hit");
  f.frames(1);
  ASSERT_TRUE(animator.isInState("Dash"));
  f.frames(6);  // 0.1 s into Dash, past its 0.05 s fade
  const AnimationClip* dash = model.asset()->findClip("Dash");
  ASSERT_NE(dash, nullptr);
  const float t = float(Time::clock() - animator.stateEnteredAt());
  for (const AnimationChannel& c : dash->channels) {
    if (c.path != ChannelPath::Rotation) continue;
    const Vec4 want = c.sample(t);
    const Quat got = model.nodeObject(c.node)->localRotation();
    EXPECT_NEAR(std::abs(glm::dot(got, Quat(want.w, want.x, want.y, want.z))), 1.0f, 1e-5f)
        << model.asset()->nodes[size_t(c.node)].name;
  }
}

}  // namespace
}  // namespace dc
