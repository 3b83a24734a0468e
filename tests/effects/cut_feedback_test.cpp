// What a cut shows on the first level, played headless at 1/60 s: the
// slash across the enemy along the dash, there at the cut and gone after
// its time, and the cut enemy's body sinking out of view with its label
// faded, while its root, its trigger and its label's text stay as the game
// keeps them. Only the look changes: the trace never names the effects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "effects/cut_slash.h"
#include "effects/defeat_sink.h"
#include "platform/hud/text_label.h"
#include "platform/physics/physics.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/model.h"
#include "platform/render_data/particles.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

const Vec3 kFirstEnemy = onGround(-2, 2);  // level 1's "Enemy 1", where its solution taps first

// Level 1 with its first enemy cut by a dash from the hero's start; returns
// with the cut's frame just run.
struct CutLevel {
  GameFixture game;
  Vec3 dash{0};
  size_t traceAtCut = 0;

  CutLevel() {
    game.open(1);
    const Vec3 from = game.hero().gameObject().position();
    dash = glm::normalize(Vec3{kFirstEnemy.x - from.x, 0, kFirstEnemy.z - from.z});
    game.tapWorld(kFirstEnemy);
    for (int i = 0; i < 60 && game.hero().enemyKilled == 0; ++i) game.frames(1);
    EXPECT_EQ(game.hero().enemyKilled, 1);
    traceAtCut = game.engine.trace().captured().size();
  }
  GameObject& enemy() { return game.find("Enemy 1"); }
  std::vector<RendererComponent*> body() {
    std::vector<RendererComponent*> out;
    const Model& model = *enemy().getComponent<Model>();
    for (size_t i = 0; i < model.asset()->nodes.size(); ++i)
      if (GameObject* node = model.nodeObject(int(i)))
        for (const auto& c : node->components())
          if (auto* r = dynamic_cast<RendererComponent*>(c.get())) out.push_back(r);
    EXPECT_GE(out.size(), 3u) << "the body, its shadow stand-in and its sword";
    return out;
  }
  // Trace lines since the cut naming an object of the first enemy.
  std::vector<std::string> enemyLinesSinceCut() {
    std::vector<std::string> out;
    const std::string since = game.engine.trace().captured().substr(traceAtCut);
    size_t at = 0;
    while (at < since.size()) {
      const size_t end = since.find('\n', at);
      const std::string line = since.substr(at, end - at);
      if (line.find("\"Enemy 1") != std::string::npos) out.push_back(line);
      at = end == std::string::npos ? since.size() : end + 1;
    }
    return out;
  }
};

TEST(CutFeedback, TheSlashCrossesTheEnemyAlongTheDashAtTheCutAndIsGoneAfterItsTime) {
  CutLevel level;
  GameObject& slashObject = level.game.find("Enemy 1/Slash");
  CutSlash& slash = *slashObject.getComponent<CutSlash>();
  std::vector<LineRenderer*> strokes;
  slashObject.getComponentsInChildren(strokes);
  ASSERT_EQ(strokes.size(), 2u) << "the bright core and its glow";

  // At the cut: every stroke at its brightest, through the slash's centre,
  // `length` along the dash and `sweep` across it, falling by `drop`.
  EXPECT_TRUE(slash.showing());
  const Vec3 centre = slashObject.position();
  for (LineRenderer* line : strokes) {
    ASSERT_EQ(line->positionCount(), 2u);
    const Vec3 a = line->getPosition(0), b = line->getPosition(1);
    const Vec3 along = b - a;
    EXPECT_NEAR(glm::dot(along, level.dash), slash.length, 1e-3f);
    EXPECT_NEAR(glm::dot(along, glm::cross(kUp, level.dash)), slash.sweep, 1e-3f);
    EXPECT_NEAR(-along.y, slash.drop, 1e-3f);
    EXPECT_LT(glm::length((a + b) * 0.5f - centre), 1e-3f);
    EXPECT_GT(line->color.a, 0.4f);
  }
  ParticleSystem* sparks = slash.flash.get();
  ASSERT_TRUE(sparks);
  EXPECT_TRUE(sparks->isAlive());

  // Fainter and thinner as it goes, then no points at all.
  const float width = strokes[0]->width;
  level.game.seconds(slash.duration / 2);
  EXPECT_TRUE(slash.showing());
  EXPECT_LT(strokes[0]->width, width);
  EXPECT_GT(strokes[0]->width, 0);
  level.game.seconds(slash.duration / 2 + kDt);
  EXPECT_FALSE(slash.showing());
  for (LineRenderer* line : strokes) EXPECT_EQ(line->positionCount(), 0u);
  // The one-shot sparks remove their own object once spent.
  level.game.seconds(1);
  EXPECT_FALSE(slash.flash);
  EXPECT_TRUE(slashObject.alive());
}

TEST(CutFeedback, ACutEnemySinksOutOfViewWithItsLabelWhileItsRootAndTriggerStay) {
  CutLevel level;
  GameObject& enemy = level.enemy();
  const Vec3 standsAt = enemy.position();
  DefeatSink& sink = *enemy.getComponent<DefeatSink>();
  TextLabel& label = *level.game.find("Enemy 1/Text").getComponent<TextLabel>();
  const std::string text = label.text();
  const std::vector<RendererComponent*> body = level.body();
  EXPECT_TRUE(sink.sinking());

  // The label fades from the cut; the body waits for its fall to end.
  level.game.seconds(sink.labelFade / 2);
  EXPECT_GT(label.color.a, 0.1f);
  EXPECT_LT(label.color.a, 0.9f);
  level.game.seconds(sink.labelFade / 2 + kDt);
  EXPECT_FALSE(label.enabled());
  EXPECT_EQ(label.text(), text);
  for (RendererComponent* r : body) EXPECT_EQ(r->drawOffset, Vec3(0));

  // Partway down, then gone from what is drawn.
  level.game.seconds(sink.delay + sink.duration / 2 - sink.labelFade);
  for (RendererComponent* r : body) {
    EXPECT_LT(r->drawOffset.y, 0);
    EXPECT_GT(r->drawOffset.y, -sink.depth);
    EXPECT_TRUE(r->enabled());
  }
  level.game.seconds(sink.duration / 2 + kDt);
  EXPECT_TRUE(sink.gone());
  for (RendererComponent* r : body) EXPECT_FALSE(r->enabled());

  // What the game relies on is where it was.
  EXPECT_TRUE(enemy.alive());
  EXPECT_TRUE(enemy.activeInHierarchy());
  EXPECT_EQ(enemy.position(), standsAt);
  GameObject& trigger = level.game.find("Enemy 1/Trigger");
  ASSERT_TRUE(trigger.getComponent<Collider>());
  EXPECT_TRUE(trigger.getComponent<Collider>()->enabled());
  EXPECT_TRUE(trigger.activeInHierarchy());

  // Since the cut the trace names the enemy only for its fall and its
  // sword's stroke: no object switched, no label written.
  for (const std::string& line : level.enemyLinesSinceCut()) {
    const bool fall =
        line.find(R"("kind":"trigger","object":"Enemy 1","name":"Fall")") != std::string::npos;
    const bool stroke = line.find(R"("kind":"preset")") != std::string::npos;
    EXPECT_TRUE(fall || stroke) << line;
  }
}

TEST(CutFeedback, LevelDataOutsideTheEffectsRangesIsRefusedByField) {
  const struct {
    const char* what;
    std::function<void(CutSlash&, DefeatSink&, MeshRenderer&)> edit;
    const char* problem;
  } cases[] = {
      {"the template's values", [](CutSlash&, DefeatSink&, MeshRenderer&) {}, ""},
      {"a slash of no length", [](CutSlash& s, DefeatSink&, MeshRenderer&) { s.length = 0; },
       "field 'length': must be above 0"},
      {"a slash that never ends", [](CutSlash& s, DefeatSink&, MeshRenderer&) { s.duration = 0; },
       "field 'duration': must be above 0"},
      {"a drop that is no number",
       [](CutSlash& s, DefeatSink&, MeshRenderer&) { s.drop = std::nanf(""); },
       "field 'drop': must be a number"},
      {"a sink before the cut", [](CutSlash&, DefeatSink& d, MeshRenderer&) { d.delay = -1; },
       "field 'delay': must be 0 or more"},
      {"a sink upwards", [](CutSlash&, DefeatSink& d, MeshRenderer&) { d.depth = -1; },
       "field 'depth': must be 0 or more"},
      {"a label that never fades", [](CutSlash&, DefeatSink& d, MeshRenderer&) { d.labelFade = 0; },
       "field 'labelFade': must be above 0"},
      {"a ring more than opaque", [](CutSlash&, DefeatSink&, MeshRenderer& r) { r.seeThrough = 2; },
       "field 'seeThrough': must be between 0 and 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineFixture f;
    GameObject& o = f.scene().createObject("Enemy");
    CutSlash& slash = o.addComponent<CutSlash>();
    DefeatSink& sink = o.addComponent<DefeatSink>();
    MeshRenderer& ring = o.addComponent<MeshRenderer>();
    c.edit(slash, sink, ring);
    EXPECT_EQ(slash.validateFields() + sink.validateFields() + ring.validateFields(), c.problem);
  }
}

}  // namespace
}  // namespace dc::test
