/*
 * Bakes navigation meshes from small scenes and checks the paths they answer, the agents that walk
 * them, their byte form and the cache that keeps them. The fixture's helpers place a ground, a
 * wall and an agent. The bake comes after the ground and wall are placed, since it works from what
 * the scene holds at that moment; moving an obstacle takes another bake. Agents start disabled, so
 * a test that wants movement enables them and then runs frames. The later tests compare meshes by
 * address to see whether one was reused, and by bytes or paths to see whether the content agrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_cache.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

// A 40 × 20 arena with a wall across it that leaves a gap at one end
// (z from -10 to 6 blocked at x = 0), so the way from west to east bends.
struct NavigationTest : ::testing::Test {
  test::EngineFixture f{true, true};
  Scene& scene() { return f.scene(); }

  // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which paths are
  // asked for. It spans x from -20 to 20 and z from -10 to 10.
  GameObject& ground() {
    GameObject& g = scene().createObject("ground");
    g.setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().setSize({40, 1, 20});
    g.addComponent<NavMeshWalkable>();
    return g;
  }
  // A depth of 16 centred at z = -2 covers z from -10 to 6, flush with one edge of the ground and
  // 4 short of the other. That strip of 4 is the only way through.
  GameObject& wall() {
    GameObject& w = scene().createObject("wall");
    w.setPosition({0, 1, -2});
    auto& c = w.addComponent<BoxCollider>();
    c.setSize({1, 2, 16});
    // The collider is a trigger, and the bake must carve it out all the same.
    c.setTrigger(true);
    w.addComponent<NavMeshObstacle>();
    return w;
  }
  // Uses EXPECT because the function returns a value. The mesh belongs to the scene's Navigation,
  // and the caller only borrows it.
  const NavMesh& bake() {
    Navigation& nav = *Navigation::of(scene());
    std::string error;
    EXPECT_TRUE(nav.bake(&error)) << error;
    EXPECT_NE(nav.navMesh(), nullptr);
    return *nav.navMesh();
  }
  // The agent is handed back still disabled, which lets a test set a destination first and choose
  // when the walk begins.
  NavMeshAgent& agent(Vec3 at) {
    GameObject& o = scene().createObject("walker");
    o.setPosition(at);
    auto& a = o.addComponent<NavMeshAgent>();
    a.speed = 4;
    a.acceleration = 10;
    return a;
  }
};

bool insideWall(Vec3 p, float margin) {
  return std::abs(p.x) < 0.5f + margin && p.z > -10 - margin && p.z < 6 + margin;
}

TEST_F(NavigationTest, ThePathBendsAroundACarvedObstacle) {
  ground();
  wall();
  const NavMesh& mesh = bake();
  NavPath path;
  ASSERT_TRUE(mesh.findPath({-10, 0, 0}, {10, 0, 0}, path));
  EXPECT_TRUE(path.complete);
  // A straight way has two corners, its start and its end, so a third proves there is a bend.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(glm::length(path.corners.back() - Vec3(10, 0, 0)), 0, 0.2f);
  // Every leg passes the wall through the gap, its radius clear of it.
  for (size_t i = 1; i < path.corners.size(); ++i)
    for (int k = 0; k <= 20; ++k) {
      // A leg is sampled at 21 points, both ends included. One going straight from x = -10 to 10
      // would step by 1, less than the widened wall's 1.6, so it could not jump over unseen.
      const Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], float(k) / 20);
      EXPECT_FALSE(insideWall(p, 0.3f)) << p.x << ", " << p.z;
    }
}

TEST_F(NavigationTest, AnAgentWalksAroundTheObstacleAndStopsAtItsTarget) {
  ground();
  wall();
  NavMeshAgent& a = agent({-10, 0, 0});
  bake();
  a.setEnabled(true);
  ASSERT_TRUE(a.setDestination({10, 0, 0}));
  bool moved = false;
  // The loop ends on arrival; the cap of 1200 frames keeps an agent that never arrives from
  // hanging the test.
  for (int i = 0; i < 60 * 20 && a.hasPath(); ++i) {
    f.frames(1);
    const Vec3 p = a.gameObject().position();
    EXPECT_FALSE(insideWall(p, 0.3f)) << "frame " << i << ": " << p.x << ", " << p.z;
    // The path is asked about again because the frame that arrives clears it and sets the velocity
    // to zero, which the checks inside would reject.
    if (a.hasPath()) {
      EXPECT_GT(glm::length(a.velocity()), 0) << "frame " << i;
      EXPECT_LE(glm::length(a.velocity()), a.speed + 1e-3f);
    }
    moved = true;
  }
  // Had the agent never had a path, the loop body and all its checks would have been skipped
  // without a failure; this catches that.
  EXPECT_TRUE(moved);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.velocity(), Vec3(0));
  EXPECT_NEAR(glm::length(a.gameObject().position() - Vec3(10, 0, 0)), 0, 0.05f);
  f.frames(10);
  EXPECT_EQ(a.velocity(), Vec3(0));
}

TEST_F(NavigationTest, AnAgentMovesOnScaledTimeOnlyWhileEnabled) {
  ground();
  NavMeshAgent& a = agent({-10, 0, 0});
  bake();
  // The destination is given while the agent is disabled and is never set again, so the walk at
  // the end shows that it was kept.
  a.setDestination({10, 0, 0});
  f.frames(30);
  EXPECT_EQ(a.gameObject().position(), Vec3(-10, 0, 0)) << "disabled agents stand";
  a.setEnabled(true);
  Time::setTimeScale(0);
  f.frames(30);
  EXPECT_EQ(a.gameObject().position(), Vec3(-10, 0, 0)) << "time scale 0 stands still";
  // The scale is set through a static call and stays until changed, so it must go back to 1 before
  // the agent can move.
  Time::setTimeScale(1);
  f.frames(30);
  EXPECT_GT(a.gameObject().position().x, -10);
}

TEST_F(NavigationTest, AnUnreachableDestinationWalksAsNearAsItCan) {
  ground();
  // A target far off the mesh.
  NavMeshAgent& a = agent({-10, 0, 0});
  bake();
  a.setEnabled(true);
  // The ground ends at x = 20, so the target is 10 beyond it, yet the request is accepted and
  // leads to the nearest reachable place.
  EXPECT_TRUE(a.setDestination({30, 0, 0}));
  f.frames(60 * 15);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.velocity(), Vec3(0));
  // The east edge of the mesh, less the agent radius the bake keeps.
  EXPECT_GT(a.gameObject().position().x, 19);
  EXPECT_NEAR(a.gameObject().position().z, 0, 0.3f);
}

TEST_F(NavigationTest, AgentsTraceEnablingAndDestinations) {
  ground();
  NavMeshAgent& a = agent({-10, 0, 0});
  bake();
  a.setEnabled(true);
  a.setDestination({5, 0, 1});
  // No frame has run, so both entries come from the calls themselves. Enabling an agent that has
  // no destination yet reports its own position as the destination.
  const std::string& t = f.trace();
  EXPECT_NE(t.find(R"("kind":"nav","object":"walker","enabled":true,"destination":[-10,0,0])"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find(R"("kind":"nav","object":"walker","enabled":true,"destination":[5,0,1])"),
            std::string::npos)
      << t;
}

TEST_F(NavigationTest, ANavmeshWrittenToBytesAndReadBackAnswersTheSamePaths) {
  ground();
  wall();
  const NavMesh& baked = bake();
  const std::vector<uint8_t> bytes = baked.toBytes();
  // The navmesh-set header: 'MSET', version 1, one tile, then the parameters.
  ASSERT_GE(bytes.size(), 48u);
  int32_t magic, version, tiles;
  // Copying the bytes into integers avoids reading them through a pointer of the wrong type or
  // alignment.
  std::memcpy(&magic, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&tiles, bytes.data() + 8, 4);
  // The letters are compared as one integer in the machine's byte order, so on a little-endian
  // machine the first byte is 'T'.
  EXPECT_EQ(magic, 'M' << 24 | 'S' << 16 | 'E' << 8 | 'T');
  EXPECT_EQ(version, 1);
  EXPECT_EQ(tiles, 1);

  std::string error;
  auto loaded = loadNavMesh(bytes, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->polygonCount(), baked.polygonCount());
  EXPECT_EQ(loaded->toBytes(), bytes);
  const std::pair<Vec3, Vec3> queries[] = {{{-10, 0, 0}, {10, 0, 0}},
                                           {{-18, 0, -8}, {18, 0, 8}},
                                           {{5, 0, -9}, {-5, 0, -9}},
                                           {{0, 0, 8}, {30, 0, 0}}};
  for (auto [from, to] : queries) {
    NavPath a, b;
    ASSERT_TRUE(baked.findPath(from, to, a));
    ASSERT_TRUE(loaded->findPath(from, to, b));
    // The last query aims past the ground's edge, so completeness is compared between the two
    // meshes and not expected to be true.
    EXPECT_EQ(a.complete, b.complete);
    ASSERT_EQ(a.corners.size(), b.corners.size());
    for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
  }
}

TEST_F(NavigationTest, MalformedNavmeshBytesAreRefusedNotTrusted) {
  ground();
  wall();
  const std::vector<uint8_t> good = bake().toBytes();
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // The offsets follow the layout: magic at 0, version at 4, tile count at 8, tile size at 44 and
  // the tile itself from 48. Setting the size's second byte to 0x7f makes it at least 32512 on a
  // little-endian machine; the two bytes of the polygon count become 32639.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut in the header", [](auto& b) { b.resize(20); }},
      {"cut in the tile", [](auto& b) { b.resize(b.size() - 10); }},
      {"bytes after the tile", [](auto& b) { b.push_back(0); }},
      {"wrong magic", [](auto& b) { b[0] ^= 0xff; }},
      {"wrong version", [](auto& b) { b[4] = 2; }},
      {"more tiles than allowed", [](auto& b) { b[8] = 9; }},
      {"tile size too large", [](auto& b) { b[44 + 1] = 0x7f; }},
      // The tile header's polygon count, far beyond the data.
      {"polygon count", [](auto& b) { std::memset(b.data() + 48 + 6 * 4, 0x7f, 2); }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so it carries exactly one kind of damage.
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    std::string error;
    EXPECT_EQ(loadNavMesh(bytes, &error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// Paths of `b` as `a` gives them, corner for corner.
void expectSamePaths(const NavMesh& a, const NavMesh& b) {
  const std::pair<Vec3, Vec3> queries[] = {
      {{-10, 0, 0}, {10, 0, 0}}, {{-18, 0, -8}, {18, 0, 8}}, {{0, 0, 8}, {30, 0, 0}}};
  for (auto [from, to] : queries) {
    NavPath pa, pb;
    // An ASSERT here leaves only this helper; the test that called it carries on.
    ASSERT_TRUE(a.findPath(from, to, pa));
    ASSERT_TRUE(b.findPath(from, to, pb));
    EXPECT_EQ(pa.complete, pb.complete);
    EXPECT_EQ(pa.corners, pb.corners);
  }
}

TEST_F(NavigationTest, ASecondBakeOfTheSameGroundTakesTheEnginesKeptMesh) {
  ground();
  GameObject& w = wall();
  Navigation& nav = *Navigation::of(scene());
  const NavMesh* first = &bake();
  // The same address means the kept mesh was handed out and no second one was made.
  EXPECT_EQ(&bake(), first);
  EXPECT_EQ(f.engine.navMeshes().size(), 1u);
  // What the cache hands out is what a bake of its own gives.
  auto fresh = bakeNavMesh(nav.gatherInput(), nav.settings, nullptr);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(first->toBytes(), fresh->toBytes());
  expectSamePaths(*fresh, *first);
  // The obstacle moved: the mesh of the new ground.
  w.setPosition({3, 1, -2});
  const NavMesh* moved = &bake();
  EXPECT_NE(moved, first);
  // A new address alone could be the same mesh baked twice, so the bytes are compared as well.
  EXPECT_NE(moved->toBytes(), first->toBytes());
}

TEST_F(NavigationTest, TheNavmeshCacheBakesAnewWhenAnyBitOfItsInputDiffers) {
  ground();
  wall();
  const NavBakeInput input = Navigation::of(scene())->gatherInput();
  const NavBakeSettings settings;
  NavMeshCache cache;
  std::string error;
  // Holding this pointer keeps the mesh alive even after the cache drops it, so its address cannot
  // be reused and the comparisons below stay meaningful.
  const std::shared_ptr<const NavMesh> kept = cache.bake(input, settings, &error);
  ASSERT_TRUE(kept) << error;
  // Two of the cases change the first obstacle, so there has to be one.
  ASSERT_FALSE(input.obstacles.empty());

  struct Case {
    const char* what;
    std::function<void(NavBakeInput&, NavBakeSettings&)> change;
  };
  const Case cases[] = {
      {"a point one float step over",
       [](auto& in, auto&) { in.walkable[0].x = std::nextafter(in.walkable[0].x, 1e9f); }},
      {"the sign of a zero",
       [](auto& in, auto&) {
         // -0.0f equals 0 when compared as a number, so only a comparison of the bits can tell
         // this input from the first.
         for (Vec3& p : in.walkable)
           if (p.y == 0) p.y = -0.0f;
       }},
      {"a triangle fewer", [](auto& in, auto&) { in.walkable.resize(in.walkable.size() - 3); }},
      {"no obstacle", [](auto& in, auto&) { in.obstacles.clear(); }},
      {"an obstacle's outline", [](auto& in, auto&) { in.obstacles[0].outline[0].x += 0.5f; }},
      {"an obstacle's top", [](auto& in, auto&) { in.obstacles[0].maxY += 1; }},
      {"the cell size", [](auto&, auto& s) { s.cellSize = 0.2f; }},
      {"the agent's radius", [](auto&, auto& s) { s.agentRadius = 0.5f; }},
  };
  for (const Case& c : cases) {
    NavBakeInput in = input;
    NavBakeSettings s = settings;
    c.change(in, s);
    const std::shared_ptr<const NavMesh> changed = cache.bake(in, s, &error);
    ASSERT_TRUE(changed) << c.what << ": " << error;
    EXPECT_NE(changed, kept) << c.what;
    EXPECT_EQ(cache.bake(in, s, &error), changed) << c.what;
    // The first input keeps its own mesh beside the new one.
    EXPECT_EQ(cache.bake(input, settings, &error), kept) << c.what;
  }

  // A failure is not kept: asking again gives the reason again.
  const size_t size = cache.size();
  error.clear();
  EXPECT_EQ(cache.bake(NavBakeInput{}, settings, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(cache.size(), size);

  // The least recently used mesh makes room for new ones.
  for (size_t i = 0; i < NavMeshCache::kCapacity; ++i) {
    NavBakeSettings s = settings;
    // Heights of 2.1, 2.2 and so on give each round an input of its own. As many new meshes as the
    // cache can hold push out everything older.
    s.agentHeight = 2.0f + 0.1f * float(i + 1);
    ASSERT_TRUE(cache.bake(input, s, &error)) << error;
  }
  EXPECT_EQ(cache.size(), NavMeshCache::kCapacity);
  // The first mesh is gone from the cache, so the same input is baked again and comes back as a
  // different object.
  EXPECT_NE(cache.bake(input, settings, &error), kept);
}

}  // namespace
}  // namespace dc
