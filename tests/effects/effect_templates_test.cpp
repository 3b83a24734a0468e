// The effect templates of the levels: the soul and the explosion play once
// and remove their whole clone, on scaled time; the fever fire loops while
// shown and stays.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"
#include "platform/render_data/particles.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc::test {
namespace {

// An engine on an empty scene, stepped by hand. `dir` is declared before `engine` because the
// engine's config is built from its path, and so it also outlives the engine.
struct EffectScene {
  TempDir dir;
  Engine engine{testConfig(dir.path())};

  EffectScene() {
    engine.trace().capture();
    setUpGame(engine);
    engine.startEmptyScene();
  }
  Scene& scene() { return *engine.scene(); }
  // Runs whole 1/60 s frames of real time, rounded to the nearest: 1.0 / 60 gives one frame, 2.5
  // gives 150.
  void seconds(double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) engine.runFrame(1.0 / 60);
  }
  Template get(const std::string& path) {
    std::string error;
    Template t = engine.templates().get(path, &error);
    EXPECT_TRUE(t) << error;
    return t;
  }
  size_t aliveObjects() {
    size_t n = 0;
    for (auto& o : scene().objects()) n += o->alive() ? 1 : 0;
    return n;
  }
};

TEST(EffectTemplates, TheSoulAndTheExplosionPlayOnceAndRemoveTheirWholeClone) {
  // Both limits are real time, so slow motion stretches them: at 0.3, 3.3 s is 0.99 s of game time
  // and 8 s is 2.4 s, close to the explosion's 1 and 2.5 at full speed.
  const struct {
    const char* path;
    float timeScale;
    double playsAtLeast;  // seconds of real time
    double goneBy;
  } cases[] = {
      {"templates/effects/soul.json", 1, 1, 3},
      {"templates/effects/explosion.json", 1, 1, 2.5},
      {"templates/effects/explosion.json", 0.3f, 3.3, 8},  // the failure's slow motion
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.timeScale));
    EffectScene s;
    Time::setTimeScale(c.timeScale);
    s.seconds(1.0 / 60);
    // A Ref turns false once its object is destroyed, so the clone can still be asked about after
    // it removes itself.
    const Ref<GameObject> clone(s.scene().instantiate(s.get(c.path), {1, 2, 3}, kIdentity));
    s.seconds(1.0 / 60);
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->getComponent<ParticleSystem>()->particles().empty());
    s.seconds(c.playsAtLeast);
    EXPECT_TRUE(clone);
    s.seconds(c.goneBy - c.playsAtLeast);
    EXPECT_FALSE(clone);
    // The scene began empty, so a child that outlived its root would be counted here.
    EXPECT_EQ(s.aliveObjects(), 0u) << "nothing of the clone is left behind";
  }
}

TEST(EffectTemplates, TheFeverFireStartsHiddenLoopsWhileShownAndStays) {
  EffectScene s;
  GameObject& fire =
      s.scene().instantiate(s.get("templates/effects/fire.json"), {0, 0, 0}, kIdentity);
  const Ref<GameObject> ref(fire);
  auto& particles = *fire.getComponent<ParticleSystem>();
  s.seconds(0.5);
  EXPECT_FALSE(fire.activeSelf());
  EXPECT_TRUE(particles.particles().empty());

  fire.setActive(true);
  // Longer than either one-shot effect above is allowed to last.
  s.seconds(5);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(particles.particles().empty());
  fire.setActive(false);
  // No frame runs in between: hiding the fire must clear its particles at once.
  EXPECT_TRUE(particles.particles().empty());
  s.seconds(1);
  EXPECT_TRUE(ref);
}

}  // namespace
}  // namespace dc::test
