// The collect-to-HUD animation: the items' timeline (random wait, spread
// phase, final flight) in both families of routines, the item counts, the
// key A, and the items flying across a HUD to the coin label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/collect_anim.h"
#include "platform/base/random.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"
#include "platform/time/time.h"
#include "play/game_fixture.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc::test {
namespace {

// The items on show under `parent`: the items made ahead wait there hidden,
// after the ones handed out.
size_t shownItems(const GameObject& parent) {
  size_t shown = 0;
  for (size_t i = 0; i < parent.childCount(); ++i) shown += parent.child(i)->activeSelf();
  return shown;
}

// A binary fraction, so that the routines' float sums of frame times are
// exact and every phase lasts a whole number of frames.
constexpr double kDt = 1.0 / 64;

struct CollectScene {
  TempDir dir;
  Engine engine{testConfig(dir.path())};
  GameObject* parent = nullptr;
  GameObject* target = nullptr;
  CollectAnim* anim = nullptr;

  // The items start around `parentAt`, spread around `animAt` and fly to
  // `targetAt`; with `animOnParent` the component sits on the parent.
  explicit CollectScene(bool animOnParent = false) {
    engine.trace().capture();
    setUpGame(engine);
    engine.startEmptyScene();
    parent = &scene().createObject("Items");
    parent->setPosition({0, 0, 5});
    target = &scene().createObject("Target");
    target->setPosition({-50, 40, 7});
    GameObject* holder = parent;
    if (!animOnParent) {
      holder = &scene().createObject("Collect");
      holder->setPosition({100, 0, 0});
    }
    anim = &holder->addComponent<CollectAnim>();
    anim->endTarget = *target;
    anim->parentTransform = *parent;
    std::string error;
    // Any template serves as an item; an empty object is the plainest.
    anim->itemTemplate = engine.templates().get("templates/marker.json", &error);
    EXPECT_TRUE(anim->itemTemplate) << error;
    anim->moveRadius = 10;
    frames(1);
  }
  Scene& scene() { return *engine.scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kDt);
  }
  size_t items() const { return shownItems(*parent); }
};

// Frames until a wait of `seconds` started between frames is over.
int waitFrames(float seconds) {
  int n = 1;
  while (n * kDt + Time::kTolerance < Time::exact(seconds)) ++n;
  return n;
}

Vec2 xy(Vec3 v) {
  return {v.x, v.y};
}

TEST(CollectTimeline, AnItemWaitsSpreadsThenFliesToTheEndTarget) {
  const struct {
    const char* what;
    bool isCanvasCamera;
    float timeToAnimate;
    bool atSpreadPoint;  // no start disc, no spread disc, the component on the parent
    int spreadSteps;
    int flightSteps;
  } cases[] = {
      {"2D", false, 0.25f, false, 16, 128},
      {"3D", true, 0.25f, false, 16, 64},
      {"3D with no spread time", true, 0, false, 0, 64},
      {"2D already at its spread point", false, 0.25f, true, 0, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CollectScene s(c.atSpreadPoint);
    s.anim->isCanvasCamera = c.isCanvasCamera;
    s.anim->timeToAnimate = c.timeToAnimate;
    if (c.atSpreadPoint) s.anim->spawnRadius = s.anim->moveRadius = 0;

    // The same draws as the component: start disc, wait, then the spread point.
    Random draws = s.engine.random();
    const Vec2 disc = draws.insideUnitCircle();
    const float waitTime = draws.range(0, 0.2f);
    const Vec2 spread = draws.insideUnitCircle();
    const Vec3 animAt = s.anim->gameObject().position();
    const Vec2 moveToPos = xy(animAt) + spread * s.anim->moveRadius;

    s.anim->ShowAnim();
    ASSERT_EQ(s.items(), 1u);
    Ref<GameObject> item(s.parent->child(0));
    EXPECT_EQ(item->localPosition(),
              (Vec3{disc.x * s.anim->spawnRadius, disc.y * s.anim->spawnRadius, 0}));
    const Vec3 start = item->position();
    const Vec3 endPos = s.target->position();

    const int r = waitFrames(waitTime);  // the frame of the first spread step
    const int flightStart = r + c.spreadSteps + 1;
    const int end = flightStart + c.flightSteps;  // the first frame with nothing left to do
    std::vector<Vec3> world, local;
    for (int i = 1; i <= end + 40; ++i) {
      if (i == flightStart + 5) s.target->setPosition({300, -300, 0});  // not followed
      s.frames(1);
      if (!item) {
        EXPECT_TRUE(c.isCanvasCamera) << "a 2D item stays in the scene";
        EXPECT_EQ(i, end) << "a 3D item goes at the first step with its flight time used up";
        break;
      }
      world.push_back(item->position());
      local.push_back(item->localPosition());
    }
    auto at = [&](int frame) { return world.at(size_t(frame - 1)); };

    for (int i = 1; i < r; ++i) EXPECT_EQ(at(i), start) << "waiting, frame " << i;
    if (c.spreadSteps > 0) {
      // The first step covers none of the way (2D flattens z already).
      EXPECT_EQ(xy(at(r)), xy(start));
      EXPECT_EQ(at(r).z, c.isCanvasCamera ? start.z : 0);
      const Vec2 spreadEnd = c.isCanvasCamera ? xy(local.at(size_t(r + c.spreadSteps - 2)))
                                              : xy(at(r + c.spreadSteps - 1));
      EXPECT_LT(glm::length(spreadEnd - moveToPos), 1e-3f);
      EXPECT_GT(glm::length(spreadEnd - moveToPos), 0) << "it stops a little short";
    }
    // The phase ends, the flight waits a frame and its first step covers none of the way
    // (a 2D one flattens z at once).
    EXPECT_EQ(xy(at(flightStart)), xy(at(flightStart - 1)));
    EXPECT_NE(at(flightStart + 1), at(flightStart));
    if (c.isCanvasCamera) {
      EXPECT_FALSE(item);
      EXPECT_LT(glm::length(world.back() - endPos), 1e-3f);
    } else {
      ASSERT_TRUE(item);
      // Half a second in, a 2 s flight still has a fair way to go.
      EXPECT_GT(glm::length(at(flightStart + 32) - endPos), 0.1f);
      EXPECT_EQ(world.back(), at(end - 1)) << "the flight is over and the item stays";
      EXPECT_LT(glm::length(xy(world.back()) - xy(endPos)), 1e-3f);
      EXPECT_EQ(world.back().z, 0);
    }
  }
}

TEST(CollectCount, EachCallMakesItsItemsUnderTheParentAndStartsOneChainEach) {
  const struct {
    int32_t items;
    int calls;
    size_t made;
  } cases[] = {{0, 1, 0}, {-2, 1, 0}, {3, 1, 3}, {3, 2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.calls) + " calls");
    CollectScene s;
    s.anim->noOfItemsToGenerate = c.items;
    const size_t running = s.scene().sequences().runningCount();
    for (int i = 0; i < c.calls; ++i) s.anim->ShowAnim();
    EXPECT_EQ(s.items(), c.made);
    EXPECT_EQ(s.scene().sequences().runningCount(), running + c.made);
    for (size_t i = 0; i < s.items(); ++i) {
      const Vec3 p = s.parent->child(i)->localPosition();
      EXPECT_LE(glm::length(xy(p)), s.anim->spawnRadius);
      EXPECT_EQ(p.z, 0);
    }
  }
}

TEST(CollectKey, KeyAPlaysTheAnimationOnceAtEachPress) {
  CollectScene s;
  s.anim->noOfItemsToGenerate = 2;
  s.engine.input().pushKey(Key::A, true);
  s.frames(1);
  EXPECT_EQ(s.items(), 2u);
  s.frames(3);  // held: no more
  EXPECT_EQ(s.items(), 2u);
  s.engine.input().pushKey(Key::A, false);
  s.frames(1);
  s.engine.input().pushKey(Key::A, true);
  s.frames(1);
  EXPECT_EQ(s.items(), 4u);
}

TEST(CollectLifetime, AnItemDestroyedByAnythingElseEndsItsChain) {
  CollectScene s;
  s.anim->isCanvasCamera = true;
  s.anim->ShowAnim();
  const size_t running = s.scene().sequences().runningCount();
  s.scene().destroy(*s.parent->child(0));
  s.frames(20);
  EXPECT_EQ(s.scene().sequences().runningCount(), running - 1);
}

TEST(CollectLifetime, WithTheEndTargetGoneA2DItemStaysAndA3DItemGoes) {
  for (bool isCanvasCamera : {false, true}) {
    SCOPED_TRACE(isCanvasCamera ? "3D" : "2D");
    CollectScene s;
    s.anim->isCanvasCamera = isCanvasCamera;
    s.anim->timeToAnimate = 0;
    s.anim->ShowAnim();
    const Ref<GameObject> item(s.parent->child(0));
    s.scene().destroy(*s.target);
    s.frames(30);
    const Vec3 at = item ? item->position() : Vec3{0};
    s.frames(10);
    EXPECT_EQ(bool(item), !isCanvasCamera);
    if (item) {
      EXPECT_EQ(item->position(), at);
    }
  }
}

TEST(CollectHud, ItemsFlyAcrossTheHudToTheCoinLabelAndStayThere) {
  TempDir dir;
  Engine engine{testConfig(dir.path())};
  engine.trace().capture();
  setUpGame(engine);
  std::string error;
  ASSERT_TRUE(
      engine.loadSceneNow(std::string(DASHCUT_TEST_DATA) + "/game2/collect_hud.json", 1, &error))
      << error;
  engine.runFrame(kDt);
  Scene& scene = *engine.scene();
  GameObject& items = *scene.find("HUD/CollectItems");
  const Vec3 label = scene.find("HUD/Coins")->position();
  ASSERT_TRUE(CollectAnim::instance);
  EXPECT_EQ(&CollectAnim::instance->gameObject(), &items);

  CollectAnim::instance->ShowAnim();
  ASSERT_EQ(shownItems(items), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_LE(glm::length(xy(items.child(i)->position()) - xy(items.position())), 2.0f);
  for (int i = 0; i < int(3.5 / kDt); ++i) engine.runFrame(kDt);
  ASSERT_EQ(shownItems(items), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Vec3 p = items.child(i)->position();
    EXPECT_LT(glm::length(xy(p) - xy(label)), 0.01f) << i;
    EXPECT_EQ(p.z, 0);
  }
}

// The set-up that docs/coins_and_hazards.md gives for a level's HUD.
TEST(CollectHud, OnTheFirstLevelsHudAnItemFliesFromTheCentreToTheCoinLabel) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) {
    s["objects"].push_back(nlohmann::json::parse(R"({
      "id": "collect", "name": "CollectItems", "parent": {"id": "hud", "path": "MainPanel"},
      "components": [
        {"type": "HudRect", "fields": {"size": [0, 0]}},
        {"type": "CollectAnim", "fields": {"endTarget": {"id": "hud", "path": "MainPanel/Coins"},
          "itemTemplate": "templates/collect_item.json", "startPos": null,
          "parentTransform": "collect"}}]})"));
  });
  GameObject& items = game.find("HUD/MainPanel/CollectItems");
  const Vec3 label = game.find("HUD/MainPanel/Coins").position();
  EXPECT_EQ(xy(items.position()), (Vec2{540, 960})) << "the screen's centre";
  ASSERT_TRUE(CollectAnim::instance);
  CollectAnim::instance->ShowAnim();
  ASSERT_EQ(shownItems(items), 1u);
  GameObject& item = *items.child(0);
  EXPECT_LE(glm::length(xy(item.position()) - Vec2{540, 960}), 2.0f);
  game.seconds(3.5);
  EXPECT_LT(glm::length(xy(item.position()) - xy(label)), 0.01f);
}

}  // namespace
}  // namespace dc::test
