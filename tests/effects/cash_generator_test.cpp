// The coin burst: five coins on five frames, each jumping to its marker's x
// and z at height 3 and listed with the hero; the markers used in order, and
// a launch without a marker stopping the burst with one log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/cash_generator.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"
#include "play/tap_controller.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc::test {
namespace {

// Builds a scene with a hero that lists coins and enemies with a generator and markers, calls
// GenerateCash and steps single frames to watch the burst. The call itself makes the first coin,
// and each frame after it adds one until five are out or a launch finds no marker. The generator's
// currentPos picks the marker, moves on with each launch that succeeds and is not reset between
// bursts. Stopped bursts are counted by their log lines in the captured trace.
constexpr double kDt = 1.0 / 60;
// Breaks off before the object's name, so it matches the stop line of any enemy.
const std::string kStopLine = R"("kind":"log","text":"CashGenerator on )";

// A hero that only holds the coin list, and enemies that only burst.
struct BurstScene {
  // Declared before the engine, whose configuration takes its path: members are built in this
  // order and destroyed in reverse, so the directory outlives the engine.
  TempDir dir;
  Engine engine{testConfig(dir.path())};
  TapController* hero = nullptr;

  BurstScene() {
    engine.trace().capture();
    setUpGame(engine);
    engine.startEmptyScene();
    hero = &scene().createObject("Hero").addComponent<TapController>();
    frames(1);
  }
  Scene& scene() { return *engine.scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kDt);
  }
  // An enemy root at `at` with a generator and a marker at each of `markers`
  // (world points, as children of the root).
  CashGenerator& enemy(const std::string& name, Vec3 at, const std::vector<Vec3>& markers) {
    GameObject& root = scene().createObject(name);
    root.setPosition(at);
    auto& generator = root.addComponent<CashGenerator>();
    std::string error;
    generator.coin = engine.templates().get("templates/coin.json", &error);
    EXPECT_TRUE(generator.coin) << error;
    for (size_t i = 0; i < markers.size(); ++i) {
      GameObject& marker = scene().createObject("Marker " + std::to_string(i), &root);
      marker.setPosition(markers[i]);
      // The order of the list is the order of the launches, as currentPos indexes it.
      generator.positions.push_back(marker);
    }
    return generator;
  }
  size_t stopLines() {
    size_t n = 0;
    const std::string& t = engine.trace().captured();
    for (size_t at = t.find(kStopLine); at != std::string::npos; at = t.find(kStopLine, at + 1))
      ++n;
    return n;
  }
};

// Five markers in a row, x from -2 to 2 about the centre and 1.5 further in z. Each has its own x,
// so a coin at the wrong marker shows. Centre {2, 0.5, 5} with height 7 puts the first at {0, 7.5,
// 6.5}.
std::vector<Vec3> ring(Vec3 centre, float markerHeight) {
  std::vector<Vec3> out;
  for (int i = 0; i < 5; ++i) out.push_back(centre + Vec3{float(i) - 2, markerHeight, 1.5f});
  return out;
}

TEST(CoinBurst, FiveCoinsOnFiveFramesFromTheFirstEachLandingAtItsMarkerAtHeightThree) {
  BurstScene s;
  const Vec3 at{2, 0.5f, 5};
  const auto markers = ring(at, 7);  // the markers' own height does not count
  CashGenerator& generator = s.enemy("Enemy", at, markers);

  generator.GenerateCash(at);
  ASSERT_EQ(s.hero->coins.size(), 1u) << "the first coin comes inside the call";
  GameObject& first = *s.hero->coins[0];
  EXPECT_EQ(first.position(), at);
  EXPECT_EQ(first.rotation(), kIdentity);
  EXPECT_EQ(first.parent(), nullptr);
  // The landing point is read at the launch: a marker moved later does not count.
  generator.positions[0]->setPosition({-20, 0, -20});
  // The fifth coin comes on frame 4; frames 5 and 6 show that no sixth follows.
  for (size_t frame = 1; frame <= 6; ++frame) {
    s.frames(1);
    EXPECT_EQ(s.hero->coins.size(), std::min<size_t>(frame + 1, 5)) << "frame " << frame;
  }
  EXPECT_EQ(generator.currentPos, 5);

  s.frames(60);
  ASSERT_EQ(s.hero->coins.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const GameObject* coin = s.hero->coins[i].get();
    ASSERT_TRUE(coin);
    // Compared with the points saved before the first marker was moved, and with height 3 where
    // the markers stand at 7.5.
    EXPECT_EQ(coin->position(), (Vec3{markers[i].x, 3, markers[i].z}));
  }
  EXPECT_EQ(s.stopLines(), 0u);
}

TEST(CoinBurst, ALaunchWithoutAMarkerListsThatCoinLeavesItAtTheEnemyAndStopsTheBurst) {
  // The coins expected are the launches that found a marker plus the one that did not. With three
  // markers, coins 1 to 3 jump and bring currentPos to 3; the fourth is made and listed, finds
  // nothing at index 3 and ends the burst, so 4 coins and endPos 3.
  const struct {
    const char* what;
    size_t markers;
    int32_t currentPos;
    int destroyedMarker;  // -1: none
    size_t coins;         // made by the burst
    int32_t endPos;
  } cases[] = {
      {"three markers for five coins", 3, 0, -1, 4, 3},
      {"currentPos past the markers", 5, 5, -1, 1, 5},
      {"currentPos below zero", 5, -1, -1, 1, -1},
      {"a marker gone from the scene", 5, 0, 2, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BurstScene s;
    const Vec3 at{0, 1, 0};
    auto markers = ring(at, 0);
    markers.resize(c.markers);
    CashGenerator& generator = s.enemy("Enemy", at, markers);
    generator.currentPos = c.currentPos;
    // The list keeps its five entries, so the burst meets an empty reference at index 2 and stops
    // there without skipping to the markers after it.
    if (c.destroyedMarker >= 0) s.scene().destroy(*generator.positions[size_t(c.destroyedMarker)]);

    generator.GenerateCash(at);
    s.frames(70);
    ASSERT_EQ(s.hero->coins.size(), c.coins);
    EXPECT_EQ(generator.currentPos, c.endPos);
    EXPECT_EQ(s.stopLines(), 1u);
    EXPECT_EQ(s.hero->coins.back()->position(), at) << "the stopped coin stays without a jump";
    // Leaves out the last coin, the one that never jumped; with a single coin the loop does not
    // run.
    for (size_t i = 0; i + 1 < c.coins; ++i) EXPECT_FLOAT_EQ(s.hero->coins[i]->position().y, 3);
  }
}

TEST(CoinBurst, ASecondBurstFromTheSameGeneratorStopsAtItsFirstCoin) {
  BurstScene s;
  const Vec3 at{-1, 0, 3};
  CashGenerator& generator = s.enemy("Enemy", at, ring(at, 0));
  generator.GenerateCash(at);
  s.frames(70);
  const Vec3 again{-1, 0.2f, 3.5f};
  generator.GenerateCash(again);
  s.frames(70);
  // Five from the first burst and one from the second, which starts with currentPos still at 5 and
  // so has no marker for its first coin.
  ASSERT_EQ(s.hero->coins.size(), 6u);
  EXPECT_EQ(s.hero->coins[5]->position(), again);
  EXPECT_EQ(generator.currentPos, 5);
  EXPECT_EQ(s.stopLines(), 1u);
}

TEST(CoinBurst, TwoEnemiesCutInOneDashListTenCoinsInTheOrderTheyAreMade) {
  BurstScene s;
  const Vec3 a{-3, 0, 2}, b{3, 0, 6};
  CashGenerator& first = s.enemy("Enemy A", a, ring(a, 0));
  CashGenerator& second = s.enemy("Enemy B", b, ring(b, 0));
  first.GenerateCash(a);
  second.GenerateCash(b);
  s.frames(70);
  ASSERT_EQ(s.hero->coins.size(), 10u);
  // One coin of each burst per frame, the first-started burst's first.
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Even places belong to the first enemy and odd ones to the second, and i / 2 is the marker's
    // index: coin 7 is the second enemy's, at its marker 3.
    const CashGenerator& from = i % 2 == 0 ? first : second;
    const Vec3 mark = from.positions[i / 2]->position();
    EXPECT_EQ(s.hero->coins[i]->position(), (Vec3{mark.x, 3, mark.z}));
  }
}

TEST(CoinBurst, AnEnemyRootDeactivatedOrDestroyedMidBurstEndsItWithTheCoinsMadeSoFar) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    BurstScene s;
    const Vec3 at{0, 0, 4};
    CashGenerator& generator = s.enemy("Enemy", at, ring(at, 0));
    GameObject& root = generator.gameObject();
    generator.GenerateCash(at);
    // One coin inside the call and one on each of these two frames make the three expected below.
    s.frames(2);
    if (destroy)
      s.scene().destroy(root);
    else
      root.setActive(false);
    // Long enough for the coins already out to finish their jumps, and for a burst still running
    // to give itself away with more coins.
    s.frames(70);
    ASSERT_EQ(s.hero->coins.size(), 3u);
    for (const Ref<GameObject>& coin : s.hero->coins) {
      ASSERT_TRUE(coin) << "coins belong to the scene, not to the enemy";
      EXPECT_FLOAT_EQ(coin->position().y, 3);
    }
  }
}

}  // namespace
}  // namespace dc::test
