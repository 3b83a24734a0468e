// Particle effects: one-shots remove themselves, looping ones stay, motion on
// scaled time, and effects never touch the game's random numbers.
#include <gtest/gtest.h>

#include "platform/render_data/particle_setup.h"
#include "platform/render_data/particles.h"
#include "platform/time/time.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

struct ParticleFixture : EngineFixture {
  ParticleFixture() : EngineFixture(false) {
    installParticles(engine);
    engine.startEmptyScene();
  }
  // An effect on a new object; it plays as it is created.
  ParticleSystem& effect(bool looping, int burst, float rate, float lifetime) {
    GameObject& o = scene().createObject(looping ? "Fire" : "Soul");
    ParticleSystem& p = o.addComponent<ParticleSystem>();
    p.looping = looping;
    p.burst = burst;
    p.rate = rate;
    p.lifetime = lifetime;
    p.duration = 0.2f;
    p.play();  // again, with the values set
    return p;
  }
};

TEST(Particles, OneShotEffectRemovesItsObjectWhenDone) {
  // Born in the first frame's end, the burst lives 0.5 s of scaled time: 30
  // more frames at 1/60 s, 60 at half speed.
  const struct {
    float timeScale;
    int framesAlive;
  } cases[] = {{1, 30}, {0.5f, 60}};
  for (const auto& c : cases) {
    ParticleFixture f;
    Time::setTimeScale(c.timeScale);
    f.frames(1);  // the new scale applies from the next frame
    Ref<GameObject> soul = f.effect(false, 5, 0, 0.5f).gameObject();
    f.frames(1);
    ASSERT_TRUE(soul);
    EXPECT_EQ(soul->getComponent<ParticleSystem>()->particles().size(), 5u);
    f.frames(c.framesAlive - 2);
    EXPECT_TRUE(soul) << "scale " << c.timeScale;
    f.frames(3);
    EXPECT_FALSE(soul) << "scale " << c.timeScale;
    EXPECT_EQ(f.scene().objects().size(), 0u) << "freed, not piling up";
  }
}

TEST(Particles, LoopingEffectPlaysWhileActiveAndStays) {
  ParticleFixture f;
  ParticleSystem& fire = f.effect(true, 2, 40, 0.5f);
  Ref<GameObject> object = fire.gameObject();
  f.frames(60);
  ASSERT_FALSE(fire.particles().empty());
  const Particle* storage = fire.particles().data();
  f.frames(240);
  ASSERT_TRUE(object);
  EXPECT_TRUE(fire.emitting());
  // 40 a second living 0.5 s, plus a burst of 2 every 0.2 s: about 25.
  EXPECT_GT(fire.particles().size(), 15u);
  EXPECT_LE(fire.particles().size(), 30u);
  EXPECT_EQ(fire.particles().data(), storage) << "the particle array is reused";

  object->setActive(false);
  EXPECT_TRUE(fire.particles().empty()) << "hidden fire leaves no particles behind";
  f.frames(120);
  EXPECT_TRUE(object) << "a looping effect is never removed";
  object->setActive(true);
  f.frames(1);
  EXPECT_FALSE(fire.particles().empty()) << "shown again, it plays again";
}

// A straight cone of no width sprays along the object's up axis, so one
// particle's path is worked out by hand: 30 steps of 1/60 s at 6 units/s,
// with gravity taken off the speed before each move.
TEST(Particles, ParticlesMoveAgeAndChangeOverLife) {
  const struct {
    Vec3 rotation;  // Euler degrees
    float gravity;
    Vec3 after;
  } cases[] = {{{0, 0, 0}, 0, {1, 5, 3}},
               {{0, 0, 0}, 12, {1, 3.45f, 3}},
               {{0, 0, 90}, 0, {-2, 2, 3}}};  // up turned to -x
  for (const auto& c : cases) {
    ParticleFixture f;
    GameObject& o = f.scene().createObject("Spout");
    o.setPositionAndRotation({1, 2, 3}, eulerDegrees(c.rotation));
    ParticleSystem& p = o.addComponent<ParticleSystem>();
    p.setShape(EmitShape::Cone);
    p.angle = 0;
    p.radius = 0;
    p.startSpeed = 6;
    p.gravity = c.gravity;
    p.burst = 1;
    p.lifetime = 2;
    p.startSize = 1;
    p.endSize = 0;
    p.startColor = {1, 1, 1, 1};
    p.endColor = {1, 0, 0, 0};
    p.play();
    f.frames(1);
    ASSERT_EQ(p.particles().size(), 1u);
    f.frames(30);
    ASSERT_EQ(p.particles().size(), 1u);
    const Particle& q = p.particles()[0];
    EXPECT_NEAR(q.position.x, c.after.x, 1e-4f);
    EXPECT_NEAR(q.position.y, c.after.y, 1e-4f);
    EXPECT_NEAR(q.position.z, c.after.z, 1e-4f);
    EXPECT_NEAR(p.sizeOf(q), 0.75f, 1e-5f);  // a quarter of its 2 s life
    EXPECT_NEAR(p.colorOf(q).g, 0.75f, 1e-5f);
    EXPECT_NEAR(p.colorOf(q).a, 0.75f, 1e-5f);
  }
}

// The array never outgrows its reserve, whatever the rate asks for.
TEST(Particles, EmissionStopsAtMaxParticles) {
  ParticleFixture f;
  ParticleSystem& p = f.effect(true, 50, 1000, 1);
  p.maxParticles = 20;
  p.play();
  f.frames(30);
  EXPECT_EQ(p.particles().size(), 20u);
  EXPECT_EQ(p.particles().capacity(), 100u) << "reserved at the first play, reused since";
}

// Same seed, same particles; and effects draw from a stream of their own, so
// the game's random numbers are what they would be without any effect.
TEST(Particles, EffectsAreRepeatableAndLeaveTheGamesRandomAlone) {
  ParticleFixture a, b;
  ParticleSystem& pa = a.effect(false, 20, 0, 1);
  ParticleSystem& pb = b.effect(false, 20, 0, 1);
  a.frames(3);
  b.frames(3);
  ASSERT_EQ(pa.particles().size(), 20u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(pa.particles()[i].position, pb.particles()[i].position);
  Random fresh(a.engine.config().seed);
  EXPECT_EQ(a.engine.random().nextU32(), fresh.nextU32());
}

TEST(Particles, LevelValuesThatCannotPlayAreRefused) {
  ParticleFixture f;
  ParticleSystem& p = f.effect(false, 1, 0, 1);
  EXPECT_EQ(p.validateFields(), "");
  const struct {
    void (*spoil)(ParticleSystem&);
    const char* message;
  } cases[] = {
      {[](ParticleSystem& s) { s.lifetime = 0; }, "'lifetime'"},
      {[](ParticleSystem& s) { s.looping = true, s.duration = 0; }, "a looping effect needs"},
      {[](ParticleSystem& s) { s.burst = -1; }, "'burst'"},
      {[](ParticleSystem& s) { s.angle = 90; }, "'angle'"},
      {[](ParticleSystem& s) { s.maxParticles = 0; }, "'maxParticles'"},
  };
  for (const auto& c : cases) {
    ParticleSystem& q = f.effect(false, 1, 0, 1);
    c.spoil(q);
    EXPECT_NE(q.validateFields().find(c.message), std::string::npos) << c.message;
  }
}

}  // namespace
}  // namespace dc
