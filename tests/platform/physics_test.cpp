/*
 * Drives the physics world through a running engine and checks trigger contacts, ray casts and
 * body motion. Most tests place objects, run a few frames so the world takes in their poses, then
 * move or change something and look at the result. Contacts arise in fixed steps and reach a
 * logging component on the moving object, whose handler may change the scene in the middle of a
 * delivery. Rays are asked directly and must reflect changes made since the last step. Tests that
 * compare several settings build a separate engine for each.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

// Writes down every trigger contact its object hears, and lets a test act
// inside the delivery.
class ContactLog : public Component {
 public:
  std::vector<std::string> names;
  std::vector<int64_t> frames;
  std::function<void(Collider&)> onEnter;
  // The contact is noted before the handler runs, so the log stays complete even when the handler
  // destroys or moves objects. The name is stored as a string of its own and can be compared after
  // the other object is gone.
  void onTriggerEnter(Collider& other) override {
    names.push_back(other.gameObject().name());
    frames.push_back(Time::frameCount());
    if (onEnter) onEnter(other);
  }
};

struct PhysicsTest : ::testing::Test {
  // A new fixture is built for each test, so objects and contacts don't carry over. Both flags are
  // set here; a fixture built with the defaults has no physics world, as the last test relies on.
  test::EngineFixture f{true, true};
  Scene& scene() { return f.scene(); }
  PhysicsWorld& world() { return *PhysicsWorld::of(scene()); }

  // The size is the full edge length, not the half: a box of size 1 at z 5 spans 4.5 to 5.5, which
  // is where the distances expected in the ray tests come from.
  GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, int layer = 0) {
    GameObject& o = scene().createObject(name);
    o.setPosition(pos);
    o.setLayer(layer);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return o;
  }
  // A kinematic mover with a solid unit box, as the hero is.
  ContactLog& hero(Vec3 pos = Vec3(0)) {
    GameObject& o = box("hero", pos, Vec3(1), false);
    // Kinematic, so the body goes where the test puts its object and neither gravity nor a
    // collision moves it between the positions a test sets.
    o.addComponent<Rigidbody>().setKinematic(true);
    return o.addComponent<ContactLog>();
  }
  // Runs frames until at least one fixed step has run.
  void step() { f.frames(2, 0.02); }
};

// The physics world tells its components apart by the tag each class sets,
// not by dynamic_cast: on every kind a scene holds, the two must agree.
TEST_F(PhysicsTest, TheTagOfEveryComponentKindAgreesWithItsType) {
  GameObject& o = scene().createObject("kinds");
  // Holds colliders, a body and a component that is neither, so both a match and a mismatch are
  // tried for each cast.
  const std::vector<Component*> kinds = {
      &o.addComponent<BoxCollider>(), &o.addComponent<SphereCollider>(),
      &o.addComponent<CapsuleCollider>(), &o.addComponent<Rigidbody>(),
      &o.addComponent<ContactLog>()};
  for (Component* c : kinds) {
    // Reaches the const form of the cast, which must give the same answer as the plain one.
    const Component* seen = c;
    EXPECT_EQ(engineCast<Collider>(c), dynamic_cast<Collider*>(c)) << c->typeName();
    EXPECT_EQ(engineCast<Rigidbody>(c), dynamic_cast<Rigidbody*>(c)) << c->typeName();
    EXPECT_EQ(engineCast<Collider>(seen), dynamic_cast<const Collider*>(seen)) << c->typeName();
  }
  EXPECT_EQ(engineCast<Collider>(static_cast<Component*>(nullptr)), nullptr);
}

// [SECTION] Trigger contacts

TEST_F(PhysicsTest, ContactIsDeliveredOnceWhileItGoesOnAndAgainAfterLeaving) {
  // The gate reaches 1 unit from the origin and the hero's box half a unit from its centre, so
  // they overlap at x 0 and 0.5 and are well apart at x 5. Thirty frames of overlap must log one
  // contact; the second entry comes from leaving and returning.
  box("gate", {0, 0, 0}, {2, 2, 2}, true);
  ContactLog& log = hero();
  f.frames(30);
  EXPECT_EQ(log.names, std::vector<std::string>({"gate"}));
  log.gameObject().setPosition({5, 0, 0});
  f.frames(10);
  log.gameObject().setPosition({0.5f, 0, 0});
  f.frames(10);
  EXPECT_EQ(log.names, std::vector<std::string>({"gate", "gate"}));
}

TEST_F(PhysicsTest, ContactsComeInTheOrderTheMotionReachesThem) {
  struct Case {
    float from, to;
    std::vector<std::string> order;
  };
  // The same three triggers are crossed in both directions. A delivery sorted by creation or
  // position would pass one case and fail the other.
  for (const Case& c : {Case{-2, 12, {"a", "b", "c"}}, Case{12, -2, {"c", "b", "a"}}}) {
    // A separate engine for each direction, so the second run starts with an empty log and no
    // contact under way.
    test::EngineFixture g{true, true};
    auto place = [&](const char* name, float x) {
      auto& o = g.scene().createObject(name);
      o.setPosition({x, 0, 0});
      o.addComponent<BoxCollider>().setTrigger(true);
    };
    // Made out of order: scene order must not decide the delivery order.
    place("c", 9);
    place("a", 3);
    place("b", 6);
    auto& h = g.scene().createObject("hero");
    h.setPosition({c.from, 0, 0});
    h.addComponent<BoxCollider>();
    h.addComponent<Rigidbody>().setKinematic(true);
    auto& log = h.addComponent<ContactLog>();
    // Lets the world take in the starting pose; the jump that follows is then a motion from that
    // pose to the new one.
    g.frames(3);
    h.setPosition({c.to, 0, 0});  // the whole way within one step
    g.frames(3);
    EXPECT_EQ(log.names, c.order) << c.from << " to " << c.to;
  }
}

// The hero sweeps from x -2 to 12, across all three triggers. Contacts found in one step are
// handed over one by one, and a collider destroyed by an earlier delivery must be dropped from
// those still waiting.
TEST_F(PhysicsTest, TwoContactsInOneStepSeeEachOthersEffects) {
  box("first", {3, 0, 0}, {1, 1, 1}, true);
  box("second", {6, 0, 0}, {1, 1, 1}, true);
  GameObject& third = box("third", {9, 0, 0}, {1, 1, 1}, true);
  ContactLog& log = hero({-2, 0, 0});
  int handled = 0;
  std::vector<int> seen;
  log.onEnter = [&](Collider& other) {
    // The counter goes up inside the handler, so the values 0 and 1 show that the second delivery
    // ran after the first had finished.
    seen.push_back(handled++);
    // The first delivery destroys a collider further down the same path.
    if (other.gameObject().name() == "first") scene().destroy(third);
  };
  f.frames(2);
  log.gameObject().setPosition({12, 0, 0});
  f.frames(2);
  EXPECT_EQ(log.names, std::vector<std::string>({"first", "second"}));
  EXPECT_EQ(seen, std::vector<int>({0, 1}));
}

TEST_F(PhysicsTest, ADeactivatedTriggerGetsNoMoreContactsInTheSameStep) {
  GameObject& near = box("near", {3, 0, 0}, {1, 1, 1}, true);
  GameObject& far = box("far", {6, 0, 0}, {1, 1, 1}, true);
  ContactLog& log = hero({-2, 0, 0});
  // Switches off the trigger at x 6 while its contact from the same sweep is still to be
  // delivered. Unlike a destroyed object it still exists, so its active state has to be looked at
  // again before delivery.
  log.onEnter = [&](Collider&) { far.setActive(false); };
  f.frames(2);
  log.gameObject().setPosition({12, 0, 0});
  f.frames(2);
  EXPECT_EQ(log.names, std::vector<std::string>({"near"}));
  (void)near;
}

// A dash of 10 units through a thin trigger, moved every frame as a tween
// does, at several frame rates and through a hitch.
TEST_F(PhysicsTest, AFastDashThroughAThinTriggerIsCaught) {
  struct Case {
    const char* name;
    double dt;
    double dashSeconds;
  };
  // The sphere touches the trigger over 0.05 + 2 * 0.2 = 0.45 units of travel. At 60 fps the dash
  // covers 10 / 12 = 0.83 units a frame, at 30 fps 1.67, and in the hitch all 10 at once. Testing
  // for overlap at the end poses alone could step over the trigger; the path between them has to
  // be swept.
  for (const Case& c : {Case{"60 fps", 1.0 / 60, 0.2}, Case{"30 fps", 1.0 / 30, 0.2},
                        Case{"hitch", 1.0 / 3, 0.05}}) {
    test::EngineFixture g{true, true};
    auto& thin = g.scene().createObject("thin");
    thin.setPosition({5, 0, 0});
    auto& tc = thin.addComponent<BoxCollider>();
    tc.setTrigger(true);
    tc.setSize({0.05f, 1, 1});
    auto& h = g.scene().createObject("hero");
    auto& hc = h.addComponent<SphereCollider>();
    hc.setRadius(0.2f);
    h.addComponent<Rigidbody>().setKinematic(true);
    auto& log = h.addComponent<ContactLog>();
    g.frames(1, c.dt);
    double t = 0;
    // Runs past the end of the dash by up to one frame so that the last position is exactly 10,
    // held there by the min. In the hitch case t is 0.33 after the first pass and 0.67 after the
    // second, both at x 10.
    while (t < c.dashSeconds + c.dt) {
      t += c.dt;
      h.setPosition({float(std::min(1.0, t / c.dashSeconds) * 10), 0, 0});
      g.frames(1, c.dt);
    }
    g.frames(3, c.dt);
    EXPECT_EQ(log.names, std::vector<std::string>({"thin"})) << c.name;
  }
}

TEST_F(PhysicsTest, ADestroyedTriggerIsGoneFromContactsAndRays) {
  GameObject& gate = box("gate", {5, 0, 0}, {1, 1, 1}, true);
  ContactLog& log = hero();
  f.frames(2);
  scene().destroy(gate);
  RaycastHit hit;
  // Asked before another frame runs, so the destroyed gate must be out of reach at once. The ray
  // also starts at the centre of the hero's solid box with every layer on: a miss means that a
  // shape holding the ray's origin is not reported.
  EXPECT_FALSE(world().raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 100, LayerMask{~0u}, &hit));
  // Crosses x 5, where the gate stood, so a collider left behind would show up in the log.
  log.gameObject().setPosition({10, 0, 0});
  f.frames(3);
  EXPECT_TRUE(log.names.empty());
}

TEST_F(PhysicsTest, EachStepsContactsAreDeliveredBeforeTheNextStep) {
  box("a", {3, 0, 0}, {1, 1, 1}, true);
  box("b", {20, 0, 0}, {1, 1, 1}, true);
  ContactLog& log = hero();
  f.frames(2);
  // In the delivery after the first step, the handler moves the hero onto b:
  // the second step of the same frame must find it.
  log.onEnter = [&](Collider& other) {
    if (other.gameObject().name() == "a") log.gameObject().setPosition({20, 0, 0});
  };
  log.gameObject().setPosition({3, 0, 0});
  // The number of the frame about to run. Both contacts must carry it, which shows they came from
  // two steps of one frame and not from two frames.
  const int64_t frame = f.engine.frame() + 1;
  f.engine.runFrame(0.04);  // two fixed steps
  EXPECT_EQ(log.names, std::vector<std::string>({"a", "b"}));
  EXPECT_EQ(log.frames, std::vector<int64_t>({frame, frame}));
}

// A trigger moved by a delivery after the first step is found by the second.
TEST_F(PhysicsTest, ATriggerMovedBetweenTwoStepsOfAFrameIsSeenByTheSecond) {
  box("a", {3, 0, 0}, {1, 1, 1}, true);
  // Waits 30 units away in z, out of the hero's reach, until the handler brings it over. The hero
  // stands still in the second step, so the contact has to come from the trigger's own move.
  GameObject& b = box("b", {0, 0, 30}, {1, 1, 1}, true);
  ContactLog& log = hero();
  f.frames(2);
  log.onEnter = [&](Collider& other) {
    if (other.gameObject().name() == "a") b.setPosition({3, 0, 0});
  };
  log.gameObject().setPosition({3, 0, 0});
  f.engine.runFrame(0.04);  // two fixed steps
  EXPECT_EQ(log.names, std::vector<std::string>({"a", "b"}));
}

TEST_F(PhysicsTest, ContactsGoToTheBodysObjectFromAChildCollider) {
  GameObject& h = scene().createObject("hero");
  h.addComponent<Rigidbody>().setKinematic(true);
  auto& onBody = h.addComponent<ContactLog>();
  // The blade has a collider but no body of its own, so it belongs to the body on its parent. The
  // contact is heard both on the object with the collider and on the one with the body.
  GameObject& blade = scene().createObject("blade", &h);
  blade.addComponent<BoxCollider>();
  auto& onBlade = blade.addComponent<ContactLog>();
  box("enemy", {4, 0, 0}, {1, 1, 1}, true);
  f.frames(2);
  // Moves the parent alone; the blade is carried from x 0 to 8 and passes the enemy at 4.
  h.setPosition({8, 0, 0});
  f.frames(2);
  EXPECT_EQ(onBlade.names, std::vector<std::string>({"enemy"}));
  EXPECT_EQ(onBody.names, std::vector<std::string>({"enemy"}));
}

// [SECTION] Ray casts

TEST_F(PhysicsTest, RaysFilterByLayerMaskIncludingBit31) {
  box("low", {0, 0, 5}, {1, 1, 1}, false, 0);
  box("high", {0, 0, 10}, {1, 1, 1}, true, 31);
  struct Case {
    uint32_t mask;
    const char* hit;  // null: no hit
  };
  // Layer n is bit n of the mask, and the shifts are unsigned so that bit 31 is an ordinary bit.
  // With both bits set the nearer box wins, at z 5 against 10. The box on layer 31 is a trigger,
  // so rays must hit triggers as well as solid boxes.
  for (const Case& c : {Case{1u << 0, "low"}, Case{1u << 31, "high"},
                        Case{(1u << 0) | (1u << 31), "low"}, Case{1u << 5, nullptr}}) {
    RaycastHit hit;
    const bool any = world().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100, LayerMask{c.mask}, &hit);
    ASSERT_EQ(any, c.hit != nullptr) << std::hex << c.mask;
    if (any) {
      EXPECT_EQ(hit.object->name(), c.hit) << std::hex << c.mask;
    }
  }
}

TEST_F(PhysicsTest, RaysStopAtTheirMaximumDistance) {
  box("wall", {0, 0, 10}, {4, 4, 1}, false);
  struct Case {
    float maxDistance;
    bool hits;
  };
  // The wall is 1 deep around z 10, so its front face is at 9.5: a reach of 9.4 falls short and
  // 9.6 gets there. The huge reach must still give an exact distance, without overflow or lost
  // precision.
  for (const Case& c : {Case{9.4f, false}, Case{9.6f, true}, Case{1e30f, true}}) {
    RaycastHit hit;
    EXPECT_EQ(world().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, c.maxDistance, LayerMask{~0u}, &hit),
              c.hits)
        << c.maxDistance;
    if (c.hits) {
      EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    }
  }
}

TEST_F(PhysicsTest, TheFirstHitCountsAndTriggersStandInFrontOfTheGround) {
  GameObject& ground = box("ground", {0, -0.5f, 0}, {40, 1, 40}, false);
  ground.setTag("Ground");
  // Stands from y 0 to 2 on the ground, whose top is at -0.5 + 0.5 = 0. Hence the expected hit
  // heights of 2 on the enemy and 0 beside it.
  GameObject& enemy = box("enemy", {2, 1, 3}, {1, 2, 1}, true);
  enemy.setTag("Enemy");
  box("farther", {2, 1, -3}, {1, 2, 1}, true);
  RaycastHit hit;
  // From above, straight down onto the enemy's trigger: it, not the ground.
  ASSERT_TRUE(world().raycast(Ray{{2, 10, 3}, {0, -1, 0}}, 1000, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.collider->gameObject().tag(), "Enemy");
  EXPECT_NEAR(hit.point.y, 2, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  // Beside it, the ground.
  ASSERT_TRUE(world().raycast(Ray{{6, 10, 3}, {0, -1, 0}}, 1000, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.object->tag(), "Ground");
  EXPECT_NEAR(hit.point.x, 6, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  // Along a line through both enemies, the nearer one.
  ASSERT_TRUE(world().raycast(Ray{{2, 1, 20}, {0, 0, -1}}, 1000, LayerMask{~0u}, &hit));
  // Coming from z 20 towards -z, the ray meets the enemy's face at 3.5 before that of the farther
  // one at -2.5.
  EXPECT_EQ(hit.object->name(), "enemy");
}

TEST_F(PhysicsTest, RaysSeeCodeMovesAndActivityAtOnce) {
  GameObject& b = box("b", {0, 0, 5}, {1, 1, 1}, false);
  // Gives the world the old pose at x 0, so that the ray at x 10 can hit only if the later move is
  // picked up without a step.
  f.frames(2);
  const Ray ray{{10, 0, 0}, {0, 0, 1}};
  b.setPosition({10, 0, 5});  // no step in between
  RaycastHit hit;
  EXPECT_TRUE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
  b.setActive(false);
  EXPECT_FALSE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
  b.setActive(true);
  EXPECT_TRUE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
  b.getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
}

// Only the moved object is written; the colliders under it move all the same.
TEST_F(PhysicsTest, CollidersUnderAMovedParentAreSeenAtOnce) {
  GameObject& rig = scene().createObject("rig");
  GameObject& arm = scene().createObject("arm", &rig);
  GameObject& tip = box("tip", {0, 0, 5}, {1, 1, 1}, false);
  tip.setParent(&arm);
  f.frames(2);
  RaycastHit hit;
  const Ray ray{{10, 0, 0}, {0, 0, 1}};
  EXPECT_FALSE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
  // Writes the topmost object, two levels above the collider. The tip lands at (10, 0, 5) and its
  // near face is 4.5 from the ray's origin.
  rig.setPosition({10, 0, 0});
  ASSERT_TRUE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.object->name(), "tip");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // A scale written above it reshapes it too.
  rig.setLocalScale(Vec3(3));
  ASSERT_TRUE(world().raycast(Ray{{10, 0, 20}, {0, 0, -1}}, 100, LayerMask{~0u}, &hit));
  // Scaling the rig by 3 moves the tip from 5 to 15 and grows its half size from 0.5 to 1.5. The
  // far face is then at 16.5, which is 3.5 from the ray's start at z 20.
  EXPECT_NEAR(hit.distance, 20 - (15 + 1.5f), 1e-3f);
}

// Animated skeletons write more objects each frame than there are colliders;
// the moves of the colliders' ancestors must be seen all the same.
TEST_F(PhysicsTest, AmongManyMovedObjectsCollidersFollowTheirMovedAncestors) {
  std::vector<GameObject*> bones;
  // Twenty moving objects against two colliders. The bones have no collider, so they can't get in
  // the way of the rays and serve only to crowd the record of moved objects.
  for (int i = 0; i < 20; ++i) bones.push_back(&scene().createObject("bone" + std::to_string(i)));
  auto animate = [&] {
    for (GameObject* b : bones) b->setPosition(b->position() + Vec3(0, 0.01f, 0));
  };
  GameObject& rig = scene().createObject("rig");
  GameObject& arm = scene().createObject("arm", &rig);
  GameObject& tip = box("tip", {0, 0, 5}, {1, 1, 1}, false);
  tip.setParent(&arm);
  GameObject& hidden = scene().createObject("hidden");
  box("back", {0, 0, 5}, {1, 1, 1}, false).setParent(&hidden);
  // Switched off after its child was placed, so the later move of this parent happens while the
  // collider is out of play.
  hidden.setActive(false);
  f.frames(2);

  // Called before each change below, so the one move that matters comes after twenty that don't.
  animate();
  rig.setPosition({10, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(world().raycast(Ray{{10, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.object->name(), "tip");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  animate();
  arm.setLocalScale(Vec3(3));
  ASSERT_TRUE(world().raycast(Ray{{10, 0, 20}, {0, 0, -1}}, 100, LayerMask{~0u}, &hit));
  EXPECT_NEAR(hit.distance, 20 - (15 + 1.5f), 1e-3f);
  animate();
  hidden.setPosition({-10, 0, 0});
  // Frames pass between the move and the return, so the new pose can't be found by looking at
  // recent moves alone.
  f.frames(2);
  hidden.setActive(true);
  ASSERT_TRUE(world().raycast(Ray{{-10, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.object->name(), "back");
}

TEST_F(PhysicsTest, AReparentedColliderFollowsItsNewParentOnly) {
  GameObject& oldRig = scene().createObject("old");
  GameObject& newRig = scene().createObject("new");
  newRig.setPosition({0, 0, 20});
  GameObject& b = box("b", {0, 0, 5}, {1, 1, 1}, false);
  b.setParent(&oldRig);
  f.frames(2);
  b.setParent(&newRig);
  // Lifts the old parent out of the ray's line. If the box still followed it, the ray along y 0
  // would miss.
  oldRig.setPosition({0, 50, 0});
  newRig.setPosition({10, 0, 20});
  RaycastHit hit;
  ASSERT_TRUE(world().raycast(Ray{{10, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.object->name(), "b");
  // Nothing may remain at x 0, where the box was before its new parent moved.
  EXPECT_FALSE(world().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
}

// Moved while its parent was inactive, the collider comes back where it is now.
TEST_F(PhysicsTest, AColliderBackFromAnInactiveParentIsAtItsNewPose) {
  GameObject& rig = scene().createObject("rig");
  GameObject& b = box("b", {0, 0, 5}, {1, 1, 1}, false);
  b.setParent(&rig);
  f.frames(2);
  rig.setActive(false);
  f.frames(2);
  rig.setPosition({10, 0, 0});
  // The move is now some frames old when the rig comes back, so the pose must be read afresh on
  // return.
  f.frames(2);
  rig.setActive(true);
  RaycastHit hit;
  EXPECT_TRUE(world().raycast(Ray{{10, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
  EXPECT_FALSE(world().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
}

// The enabled flag is the base component's, set with no word to the world.
TEST_F(PhysicsTest, AColliderDisabledAndEnabledAgainIsBackForRays) {
  GameObject& b = box("b", {0, 0, 5}, {1, 1, 1}, false);
  f.frames(2);
  Component& asComponent = *b.getComponent<BoxCollider>();
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  asComponent.setEnabled(false);
  EXPECT_FALSE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
  asComponent.setEnabled(true);
  EXPECT_TRUE(world().raycast(ray, 100, LayerMask{~0u}, &hit));
}

// A zero direction, a NaN origin, a NaN reach and a negative reach must each give a plain miss.
// The last two point straight at the box, so the reach alone is what rules them out.
TEST_F(PhysicsTest, BadRaysHitNothing) {
  box("b", {0, 0, 5}, {1, 1, 1}, false);
  RaycastHit hit;
  const float nan = std::nanf("");
  EXPECT_FALSE(world().raycast(Ray{{0, 0, 0}, {0, 0, 0}}, 100, LayerMask{~0u}, &hit));
  EXPECT_FALSE(world().raycast(Ray{{nan, 0, 0}, {0, 0, 1}}, 100, LayerMask{~0u}, &hit));
  EXPECT_FALSE(world().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, nan, LayerMask{~0u}, &hit));
  EXPECT_FALSE(world().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, -5, LayerMask{~0u}, &hit));
}

// [SECTION] Bodies and forces

TEST_F(PhysicsTest, ContinuousForceChangesVelocityByForceTimesStepOverMass) {
  struct Case {
    float timeScale;
  };
  for (const Case& c : {Case{1}, Case{0.3f}}) {
    test::EngineFixture g{true, true};
    auto& o = g.scene().createObject("jumper");
    o.addComponent<SphereCollider>();
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(2);
    rb.setUseGravity(false);
    Time::setTimeScale(c.timeScale);
    // The step shrinks with the time scale: at 0.3 a frame of 0.02 s is 0.006 s of scaled time,
    // which is again one step.
    Time::setFixedDeltaTime(0.02f * c.timeScale);
    const double step = Time::fixedDeltaExact();
    rb.addForce({0, 220, 0});
    g.engine.runFrame(0.02);  // exactly one fixed step at either scale
    // Force times step over mass: 220 * 0.02 / 2 = 2.2 at full speed, and 220 * 0.006 / 2 = 0.66
    // at scale 0.3.
    EXPECT_NEAR(rb.velocity().y, 220 * step / 2, 1e-4) << c.timeScale;
    // A force lasts one step; the body goes on at the speed it reached.
    g.engine.runFrame(0.02);
    EXPECT_NEAR(rb.velocity().y, 220 * step / 2, 1e-4) << c.timeScale;
    // Two steps at the full new speed, 2 * 2.2 * 0.02 = 0.088 at scale 1. The velocity is
    // therefore updated before the position within a step; the other order would give half of
    // that.
    EXPECT_NEAR(o.position().y, float(2 * 220 * step / 2 * step), 1e-5) << c.timeScale;
    rb.addForce({0, 0, 4}, ForceMode::Impulse);
    g.engine.runFrame(0.02);
    // An impulse is divided by the mass but not multiplied by the step, so 4 / 2 = 2 at either
    // scale.
    EXPECT_NEAR(rb.velocity().z, 2, 1e-5) << c.timeScale;
  }
}

TEST_F(PhysicsTest, ABodyWithoutAColliderStillTakesForcesAndGravity) {
  GameObject& o = scene().createObject("bare");
  auto& rb = o.addComponent<Rigidbody>();
  rb.addForce({0, 0, 50});
  f.engine.runFrame(0.02);
  // No mass is set, and the expected 50 * 0.02 = 1 holds for a mass of 1.
  EXPECT_NEAR(rb.velocity().z, 50 * 0.02f, 1e-5f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-5f);
  EXPECT_LT(o.position().y, 0);
}

TEST_F(PhysicsTest, AColliderBackFromInactiveIsANewContact) {
  GameObject& gate = box("gate", {0, 0, 0}, {2, 2, 2}, true);
  ContactLog& log = hero();
  f.frames(5);
  EXPECT_TRUE(gate.getComponent<BoxCollider>()->inWorld());
  gate.setActive(false);
  // Leaving the world takes effect inside setActive, with no frame in between. The hero stays
  // within the gate throughout, so the second entry in the log can come only from the gate's
  // return.
  EXPECT_FALSE(gate.getComponent<BoxCollider>()->inWorld());
  f.frames(5);
  gate.setActive(true);
  f.frames(5);
  EXPECT_EQ(log.names, std::vector<std::string>({"gate", "gate"}));
}

TEST_F(PhysicsTest, ASleepingBodyStillTakesAnImpulse) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  GameObject& b = box("crate", {0, 0.5f, 0}, {1, 1, 1}, false);
  auto& rb = b.addComponent<Rigidbody>();
  f.frames(300);  // settles and falls asleep
  rb.addForce({0, 10, 0}, ForceMode::Impulse);
  f.frames(2, 0.02);
  // At rest the centre is at 0.5. An impulse of 10 on a mass of 1 lifts it by about 0.2 a step, so
  // the threshold of 0.55 separates a woken body from one that ignored the push.
  EXPECT_GT(b.position().y, 0.55f);
}

TEST_F(PhysicsTest, DynamicBodiesFallAndRestOnTheGround) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  // The body comes before its collider here: it takes the collider all the same.
  GameObject& b = scene().createObject("crate");
  b.setPosition({0, 3, 0});
  b.addComponent<Rigidbody>();
  b.addComponent<BoxCollider>();
  f.frames(180);
  // The ground's top is at 0, so the crate rests with its centre half its height above it.
  EXPECT_NEAR(b.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(b.position().x, 0, 1e-3f);
}

TEST_F(PhysicsTest, ASecondColliderOfADynamicBodyRidesAlongWithoutShovingIt) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  GameObject& b = box("crate", {0, 0.5f, 0}, {1, 1, 1}, false);
  b.addComponent<Rigidbody>();
  b.addComponent<SphereCollider>().setRadius(0.6f);
  f.frames(120);
  EXPECT_NEAR(b.position().x, 0, 1e-3f);
  // The sphere reaches 0.6 below the centre, lower than the box's 0.5. If it carried weight the
  // crate would rest at 0.6, outside the tolerance, so the first collider alone must hold it up.
  EXPECT_NEAR(b.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ABodyRemovedLeavesItsColliderStaticAndAColliderRemovedLeavesTheBodyBare) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  GameObject& a = box("a", {-3, 5, 0}, {1, 1, 1}, false);
  auto& ra = a.addComponent<Rigidbody>();
  GameObject& b = box("b", {3, 5, 0}, {1, 1, 1}, false);
  b.addComponent<Rigidbody>();
  f.frames(10);
  const float ay = a.position().y;
  // destroy takes a single component here, and the two cases are opposite: one object loses its
  // body and keeps the box, the other loses the box and keeps its body.
  scene().destroy(ra);
  scene().destroy(*b.getComponent<BoxCollider>());
  f.frames(60);
  // Compared exactly, since a collider without a body must not move at all, not even by a rounding
  // error.
  EXPECT_EQ(a.position().y, ay);  // stays where it was
  RaycastHit hit;
  EXPECT_TRUE(world().raycast(Ray{{-3, 10, 0}, {0, -1, 0}}, 100, LayerMask{~0u}, &hit));
  EXPECT_EQ(hit.object->name(), "a");
  EXPECT_LT(b.position().y, -1);  // nothing holds it up any more
}

TEST_F(PhysicsTest, TwoIdenticalRunsGiveIdenticalPositions) {
  // Builds a whole engine for each run, so nothing can carry over from the first to the second.
  // The crates are offset and turned by different amounts to make them collide and tumble; crate
  // 5, for example, starts at (0.6, 6.5, 0.2) turned by 85 degrees.
  auto run = [] {
    test::EngineFixture g{true, true};
    auto& ground = g.scene().createObject("ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({20, 1, 20});
    std::vector<GameObject*> crates;
    for (int i = 0; i < 8; ++i) {
      auto& o = g.scene().createObject("crate");
      o.setPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
      o.setRotation(eulerDegrees({0, 17.0f * float(i), 0}));
      o.addComponent<BoxCollider>();
      o.addComponent<Rigidbody>();
      crates.push_back(&o);
    }
    g.frames(240);
    std::vector<float> out;
    for (GameObject* o : crates) {
      const Vec3 p = o->position();
      const Quat q = o->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  const std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares the bits of 8 * 7 = 56 floats, which is stricter than ==: it also tells 0 from -0.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
  box("ground", {0, -0.5f, 0}, {40, 1, 40}, false);
  GameObject& crate = box("crate", {3, 0.5f, 0}, {1, 1, 1}, false);
  crate.addComponent<Rigidbody>();
  ContactLog& pusher = hero({0, 0.5f, 0});
  f.frames(30);
  for (int i = 0; i < 60; ++i) {
    // Advances 0.1 a frame from 0 to 5.9. The boxes meet when the pusher is at x 2, and from there
    // its front face, half a unit ahead, drives the crate past 6.
    pusher.gameObject().setPosition({float(i) * 0.1f, 0.5f, 0});
    f.frames(1);
  }
  EXPECT_GT(crate.position().x, 6.0f);
}

TEST_F(PhysicsTest, WithoutAWorldCollidersAndBodiesAreInert) {
  test::EngineFixture g;  // no physics installed
  auto& o = g.scene().createObject("o");
  auto& c = o.addComponent<BoxCollider>();
  auto& rb = o.addComponent<Rigidbody>();
  // With no world to receive it, the force must be ignored without a crash, and neither it nor
  // gravity may move the object.
  rb.addForce({1, 0, 0});
  g.frames(5);
  EXPECT_FALSE(c.inWorld());
  EXPECT_EQ(o.position(), Vec3(0));
}

}  // namespace
}  // namespace dc
