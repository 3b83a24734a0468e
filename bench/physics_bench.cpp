// Physics and navigation costs.
//
// BM_PhysicsStep/N: one fixed step of our world with a dashing hero and N
// trigger colliders, timed beside a raw Bullet world doing the same work by
// hand (set the hero's pose, step, sweep its shape, test what touches, keep the
// new contacts), in the same run. The figure is `ratio` (ours ÷ raw; the goal
// is at most 1.2). BM_NavBake: baking a 40 × 20 arena with ten obstacles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_setup.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_setup.h"

namespace {

using namespace dc;
using Clock = std::chrono::steady_clock;

// Both worlds advance by this same step, and heroAt() moves the hero one unit per step, so
// changing it changes the dash speed too.
constexpr float kStep = 0.02f;

// Where the N triggers stand: ten enemies on the dash's line, the rest in a
// grid over the arena (which the dash crosses too).
Vec3 triggerAt(int i, int n) {
  if (i < 10) return {-9.0f + 2.0f * float(i), 1, 0.4f};
  // For n = 100, sqrt(200) gives 14 columns. The index is not rebased after the first ten, so i =
  // 10 lands in column 10 of row 0 (x about 8.4, z -9.5) and the ten cells before it stay empty.
  const int cols = std::max(1, int(std::sqrt(float(n) * 2)));
  return {-19.5f + 39.0f * float(i % cols) / float(cols), 1, -9.5f + 1.3f * float(i / cols)};
}

// The hero dashes 10 units in a fifth of a second, back and forth.
Vec3 heroAt(int64_t stepIndex) {
  // A full cycle is 40 steps: k = 0 gives x = -10, k = 20 gives x = 10, k = 39 gives -9, and k =
  // 40 wraps round to -10 without a jump.
  const int64_t k = stepIndex % 40;
  const float x = float(k < 20 ? k : 40 - k) - 10;
  return {x, 1, 0.4f};
}

// Counts the enter events that reach the hero, the counterpart of RawWorld::contacts.
class Hears : public Component {
 public:
  int contacts = 0;
  void onTriggerEnter(Collider&) override { ++contacts; }
};

// --- the raw peer: the same bodies and groups, the same contact search
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet takes half extents, so this is the same 1 × 2 × 1 box that OurWorld passes to
  // setSize().
  btBoxShape triggerShape{btVector3(0.5f, 1, 0.5f)};
  btBoxShape heroShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  std::unique_ptr<btRigidBody> hero;
  btTransform last;
  // Members rather than locals, so their capacity carries over from step to step. `touching` must
  // stay sorted, because step() searches it with binary_search.
  std::vector<const btCollisionObject*> touching, now, found;
  int contacts = 0;

  explicit RawWorld(int n) {
    // Bullet refreshes the AABB of every object each step by default. With this off it skips
    // inactive ones, which is what makes the sleeping state of the triggers count.
    world.setForceUpdateAllAabbs(false);
    for (int i = 0; i < n; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&triggerShape);
      const Vec3 p = triggerAt(i, n);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->setActivationState(ISLAND_SLEEPING);  // no AABB update each step
      // Group 8 accepts only group 16, and the hero is in group 4, so the world step itself never
      // pairs hero and trigger. Contacts come only from the two queries in step(), which present
      // themselves as group 16 with mask 8.
      world.addCollisionObject(o.get(), 8, 16);
      triggers.push_back(std::move(o));
    }
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &heroShape);
    hero = std::make_unique<btRigidBody>(info);
    hero->setCollisionFlags(hero->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    hero->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(hero.get(), 4, 2 | 16);
    last = hero->getWorldTransform();
  }

  // Collects every object along the path, not just the nearest. Handing back m_closestHitFraction
  // unchanged keeps the sweep at full length; storing r's fraction there would drop the hits
  // behind the first.
  struct Sweep : btCollisionWorld::ConvexResultCallback {
    std::vector<const btCollisionObject*>* out;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
      out->push_back(r.m_hitCollisionObject);
      return m_closestHitFraction;
    }
  };
  // Bullet may report points that are near but still apart, hence the distance test. The hero can
  // be either side of the pair, and one pair can yield several points, so `out` may hold
  // duplicates.
  struct Touch : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<const btCollisionObject*>* out;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (cp.getDistance() > 0) return 0;
      out->push_back(a->getCollisionObject() == self ? b->getCollisionObject()
                                                     : a->getCollisionObject());
      return 0;
    }
  };

  // Counts a contact for each trigger that was swept through or is touched now, unless it was
  // already touched at the end of the previous step. A trigger overlapped for several steps in a
  // row therefore counts once.
  void step(Vec3 heroPos) {
    const btTransform to(btQuaternion::getIdentity(), btVector3(heroPos.x, heroPos.y, heroPos.z));
    hero->setWorldTransform(to);
    world.updateSingleAabb(hero.get());
    // Zero substeps makes Bullet advance exactly one step of the given length, with no time
    // accumulated between calls.
    world.stepSimulation(kStep, 0, kStep);
    found.clear();
    now.clear();
    if (!(last.getOrigin() == to.getOrigin())) {
      Sweep sweep;
      sweep.out = &found;
      sweep.m_collisionFilterGroup = 16;
      sweep.m_collisionFilterMask = 8;
      world.convexSweepTest(&heroShape, last, to, sweep, 0);
    }
    Touch touch;
    touch.self = hero.get();
    touch.out = &now;
    touch.m_collisionFilterGroup = 16;
    touch.m_collisionFilterMask = 8;
    world.contactTest(hero.get(), touch);
    // Sorting by address serves both unique() here and the binary search in the next step.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    found.insert(found.end(), now.begin(), now.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const btCollisionObject* o : found)
      if (!std::binary_search(touching.begin(), touching.end(), o)) ++contacts;
    // Only the end-of-step overlaps are kept, not the swept ones, so a trigger passed clean
    // through counts again on the next crossing. Swapping also keeps both buffers allocated.
    touching.swap(now);
    last = to;
  }
};

struct OurWorld {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "dashcut-bench-physics";
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  GameObject* hero = nullptr;
  Hears* hears = nullptr;

  explicit OurWorld(int n) {
    EngineConfig config;
    config.dataDir = dir;
    config.echoLog = false;
    engine = std::make_unique<Engine>(config);
    installPhysics(*engine);
    scene = &engine->startEmptyScene();
    for (int i = 0; i < n; ++i) {
      GameObject& o = scene->createObject("enemy");
      o.setPosition(triggerAt(i, n));
      auto& c = o.addComponent<BoxCollider>();
      c.setSize({1, 2, 1});
      c.setTrigger(true);
    }
    hero = &scene->createObject("hero");
    hero->addComponent<BoxCollider>();
    hero->addComponent<Rigidbody>().setKinematic(true);
    hears = &hero->addComponent<Hears>();
    // A first step and delivery run here, outside the timed loop, so their cost stays out of the
    // figures.
    scene->fixedStep(kStep);
    scene->deliverContacts();
  }
  ~OurWorld() {
    // The engine has to go before its data directory is deleted; left to member destruction, it
    // would outlive the remove_all() below. The raw pointers into its scene end with it.
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  // Delivery belongs to the timed work, since the raw step also ends by working out its new
  // contacts.
  void step(Vec3 heroPos) {
    hero->setPosition(heroPos);
    scene->fixedStep(kStep);
    scene->deliverContacts();
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  const int n = int(state.range(0));
  OurWorld ours(n);
  RawWorld raw(n);
  double oursSeconds = 0, rawSeconds = 0;
  int64_t i = 0;
  // The count spans the whole loop, so it takes in the raw world's steps as well as ours.
  const size_t allocsBefore = dc::bench::allocations();
  for (auto _ : state) {
    const Vec3 p = heroAt(i++);
    // Alternate which goes first, so neither always finds the caches warm.
    for (int k = 0; k < 2; ++k) {
      const auto t0 = Clock::now();
      // `i` has already been incremented: in the first iteration it is 1, so raw goes first and
      // ours second, and in the next ours leads. The same test below credits the time to the world
      // that ran, so the two must change together.
      if ((k == 0) == (i % 2 == 0))
        ours.step(p);
      else
        raw.step(p);
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      ((k == 0) == (i % 2 == 0) ? oursSeconds : rawSeconds) += s;
    }
    state.SetIterationTime(oursSeconds / double(i));
  }
  state.counters["ours_us"] = oursSeconds / double(i) * 1e6;
  state.counters["raw_us"] = rawSeconds / double(i) * 1e6;
  state.counters["ratio"] = oursSeconds / rawSeconds;
  // Reported side by side to show whether both worlds found comparable work; the ratio means
  // little if these drift far apart.
  state.counters["contacts_ours"] = double(ours.hears->contacts);
  state.counters["contacts_raw"] = double(raw.contacts);
  state.counters["allocs/step"] = double(dc::bench::allocations() - allocsBefore) / double(i);
}
// Manual time is needed because each iteration also runs the raw world, which a plain wall clock
// would include.
BENCHMARK(BM_PhysicsStep)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_NavBake(benchmark::State& state) {
  EngineConfig config;
  config.dataDir = std::filesystem::temp_directory_path() / "dashcut-bench-nav";
  config.echoLog = false;
  Engine engine(config);
  installPhysics(engine);
  installNavigation(engine);
  Scene& scene = engine.startEmptyScene();
  GameObject& ground = scene.createObject("ground");
  // One unit thick and centred at -0.5, the ground has its top at y = 0, where the two-unit-high
  // obstacles centred at y = 1 stand.
  ground.setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({40, 1, 20});
  ground.addComponent<NavMeshWalkable>();
  for (int i = 0; i < 10; ++i) {
    GameObject& o = scene.createObject("obstacle");
    // Obstacles run from x = -16 to 15.5, alternating between z = -4 and 4, each turned 20 degrees
    // further than the last, so most are not aligned with the axes.
    o.setPosition({-16 + 3.5f * float(i), 1, i % 2 ? 4.0f : -4.0f});
    o.setRotation(eulerDegrees({0, 20.0f * float(i), 0}));
    o.addComponent<BoxCollider>().setSize({1.5f, 2, 3});
    o.addComponent<NavMeshObstacle>();
  }
  Navigation& nav = *Navigation::of(scene);
  for (auto _ : state) {
    if (!nav.bake()) state.SkipWithError("bake failed");
  }
  state.counters["polys"] = nav.navMesh() ? nav.navMesh()->polygonCount() : 0;
  std::filesystem::remove_all(config.dataDir);
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

}  // namespace
