// The scene graph: handles, lifetime, activity and the frame order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene_system.h"
#include "platform/time/time.h"
#include "platform/time/tween.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

// One list shared by all the recorders and systems of a test, so the order between different
// objects and phases can be compared as a single sequence.
struct Journal {
  std::vector<std::string> lines;
};

// Writes each moment it sees into a shared journal.
class Recorder : public Component {
 public:
  // A default-made recorder has no journal, and its callbacks write through the pointer unchecked.
  // One must be set before the component registers, since awake runs then.
  Recorder() = default;
  Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
  Journal* journal = nullptr;
  std::string label;
  static void declareFields(FieldList<Recorder>&) {}
  void awake() override { journal->lines.push_back(label + ":awake"); }
  void start() override { journal->lines.push_back(label + ":start"); }
  void update() override { journal->lines.push_back(label + ":update"); }
};

// Adds the physics phase to the same journal as the components. It keeps a reference, so the
// journal must outlive the last frame that is run.
class StepRecorder : public SceneSystem {
 public:
  explicit StepRecorder(Journal& j) : journal_(j) {}
  void fixedStep(double) override { journal_.lines.push_back("fixed"); }
  void deliverContacts() override { journal_.lines.push_back("contacts"); }

 private:
  Journal& journal_;
};

// The label's awake line is already in the journal when this returns, which is why tests clear the
// journal before checking a frame.
Recorder& addRecorder(GameObject& o, Journal& j, std::string label) {
  // Constructed complete: in a running scene it registers inside addComponent.
  return o.addComponent<Recorder>(&j, std::move(label));
}

TEST(Scene, HandlesReadEmptyTheMomentTheirTargetIsDestroyed) {
  EngineFixture f;
  GameObject& parent = f.scene().createObject("Parent");
  GameObject& child = f.scene().createObject("Child", &parent);
  Journal j;
  Ref<Recorder> comp = addRecorder(child, j, "c");
  Ref<GameObject> childRef = child, parentRef = parent;

  // Destroying the parent takes the child and the child's component with it, and all three handles
  // read empty before any frame has run.
  f.scene().destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(comp);
  f.frames(1);  // memory goes at the end of the frame; the handles stay empty
  EXPECT_FALSE(childRef);
  EXPECT_EQ(f.scene().objects().size(), 0u);
}

TEST(Scene, HandlesOutliveTheirScene) {
  // Declared outside the block so that it outlives the scene, and then the whole engine.
  Ref<GameObject> kept;
  {
    EngineFixture f;
    kept = f.scene().createObject("Hero");
    EXPECT_TRUE(kept);
    // Replacing the scene empties the handle while the engine is still alive; the check after the
    // block covers the engine being gone too.
    f.engine.startEmptyScene(2);
    EXPECT_FALSE(kept);
  }
  EXPECT_FALSE(kept);
}

TEST(Scene, DestroyingOneComponentLeavesTheObject) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("Enemy");
  Journal j;
  Recorder& r = addRecorder(o, j, "e");
  f.scene().destroy(r);
  // Lookup stops finding the component at once, though its storage is given back only at the end
  // of the frame. That is why components() is checked after a frame.
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  f.frames(1);
  EXPECT_TRUE(Ref<GameObject>(o));
  EXPECT_TRUE(o.components().empty());
}

TEST(Scene, FrameOrderIsUpdatesPhysicsTweensSequences) {
  EngineFixture f;
  Journal j;
  f.scene().addSystem(std::make_unique<StepRecorder>(j));
  GameObject& o = f.scene().createObject("O");
  Recorder& r = addRecorder(o, j, "r");
  // The tween lasts 1 s, so it is still running in the 0.02 s frame and its callback fires there.
  f.scene().tweens().moveAxis(o, 0, 5.0f, 1.0f).onUpdate([&j] { j.lines.push_back("tween"); });
  struct Looper {
    static Sequence run(Journal* j) {
      for (;;) {
        // Waiting comes before writing, so starting the sequence adds no line and each later
        // resume adds exactly one.
        co_await nextFrame();
        j->lines.push_back("sequence");
      }
    }
  };
  r.startSequence(Looper::run(&j));
  j.lines.clear();
  // The frame is 0.02 s long so that it holds one fixed step: the expected list has a single
  // "fixed", followed by its contacts.
  f.frames(1, 0.02);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"r:start", "r:update", "fixed", "contacts", "tween",
                                               "sequence"}));
}

TEST(Scene, ClonesAndNewComponentsRegisterAtOnceAndStartBeforeTheirFirstStep) {
  EngineFixture f;
  Journal j;
  GameObject& a = f.scene().createObject("A");
  addRecorder(a, j, "a");
  f.frames(1);
  // Drops A's awake, start and update, so that what follows shows only B's registration and the
  // next frame.
  j.lines.clear();
  GameObject& b = f.scene().createObject("B");
  addRecorder(b, j, "b");
  EXPECT_EQ(j.lines, std::vector<std::string>{"b:awake"});
  f.frames(1);
  // Start is not a pass of its own: A updates before B starts, and B's start comes right before
  // B's first update.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"b:awake", "a:update", "b:start", "b:update"}));
}

// Gives `target` a recorder in its first step.
class Adder : public Component {
 public:
  Adder(Journal* j, GameObject* t, std::string l) : journal(j), target(t), label(std::move(l)) {}
  Journal* journal;
  GameObject* target;
  std::string label;
  static void declareFields(FieldList<Adder>&) {}
  void update() override {
    // The target is cleared before the recorder is added, so the adder acts once and its later
    // updates do nothing.
    if (target) addRecorder(*std::exchange(target, nullptr), *journal, label);
  }
};

TEST(Scene, AComponentGivenToABareObjectRunsInItsPlaceInSceneOrder) {
  EngineFixture f;
  Journal j;
  GameObject& first = f.scene().createObject("First");
  GameObject& early = f.scene().createObject("Early");
  GameObject& mid = f.scene().createObject("Mid");
  GameObject& second = f.scene().createObject("Second");
  GameObject& later = f.scene().createObject("Later");
  // First gives work to Later, which the pass has yet to reach; Second gives work to Early, which
  // it has already gone by. Mid's recorder, between them, marks the place in the order.
  first.addComponent<Adder>(&j, &later, "later");
  addRecorder(mid, j, "m");
  second.addComponent<Adder>(&j, &early, "early");
  j.lines.clear();
  // Given during the pass: ahead of it, the new one runs this frame; behind
  // it, the next.
  f.frames(1);
  // Awake is written inside the adder's own step, in both cases. Only the start and the update
  // wait for the pass to reach the object.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"later:awake", "m:start", "m:update", "early:awake",
                                               "later:start", "later:update"}));
  j.lines.clear();
  f.frames(1);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"early:start", "early:update", "m:update", "later:update"}));
  // Given between frames, an old object keeps its place before newer ones.
  GameObject& last = f.scene().createObject("Last");
  addRecorder(last, j, "last");
  // First gets its recorder after Last does, yet runs before it: the order follows the objects,
  // not the time at which a component was added.
  addRecorder(first, j, "first");
  j.lines.clear();
  f.frames(1);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"first:start", "first:update", "early:update", "m:update",
                                      "later:update", "last:start", "last:update"}));
}

// A component with no per-frame step of its own: the pass owes it only its
// first run.
class Starter : public Component {
 public:
  Starter() = default;
  Starter(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
  Journal* journal = nullptr;
  std::string label;
  static void declareFields(FieldList<Starter>&) {}
  void start() override { journal->lines.push_back(label + ":start"); }
};

// Objects whose components need nothing more each frame leave the pass; work
// given to them later, between frames or by a later step of the same pass,
// brings them back in their place.
TEST(Scene, AnObjectWithNothingLeftToStepComesBackWhenGivenWork) {
  EngineFixture f;
  Journal j;
  GameObject& quiet = f.scene().createObject("Quiet");
  GameObject& hidden = f.scene().createObject("Hidden");
  GameObject& giver = f.scene().createObject("Giver");
  quiet.addComponent<Starter>(&j, "quiet");
  // Hidden is inactive before its component arrives, so that component's start stays owed until
  // the object is activated.
  hidden.setActive(false);
  hidden.addComponent<Starter>(&j, "hidden");
  addRecorder(giver, j, "g");
  j.lines.clear();
  // Two frames, so the second can show that Quiet is started once and then adds nothing more.
  f.frames(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"quiet:start", "g:start", "g:update", "g:update"}));

  j.lines.clear();
  hidden.setActive(true);
  // Quiet's first starter has already run, so only the new one is owed a start. It comes before
  // Hidden's although Hidden was woken first, because Quiet is earlier in the scene.
  quiet.addComponent<Starter>(&j, "late");
  f.frames(1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"late:start", "hidden:start", "g:update"}))
      << "a component never started is owed its first run";

  // The pass finds Quiet done, then Giver's step gives it a recorder.
  giver.addComponent<Adder>(&j, &quiet, "q");
  // Quiet comes before Giver, so the recorder added in this frame is too late for the pass. Its
  // start and first update show in the next frame, after the clear.
  f.frames(1);
  j.lines.clear();
  f.frames(1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"q:start", "q:update", "g:update"}));
  j.lines.clear();
  addRecorder(hidden, j, "h");
  j.lines.erase(j.lines.begin());  // its awake
  f.frames(1);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"q:update", "h:start", "h:update", "g:update"}));

  // Its components that need nothing go; the one with a step moves up into
  // their place and still steps.
  while (Starter* s = quiet.getComponent<Starter>()) f.scene().destroy(*s);
  // The loop above ends because a destroyed component is no longer found by lookup, even before it
  // is freed.
  j.lines.clear();
  // The first frame runs with the destroyed starters still waiting to be freed, the second after
  // they are gone. The recorder must step once in each.
  f.frames(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"q:update", "h:update", "g:update", "q:update",
                                               "h:update", "g:update"}));
}

// The end of the frame frees exactly what was destroyed, wherever it sits in
// scene order, and the rest keeps its order and components.
TEST(Scene, TheFrameEndFreesWhatWasDestroyedAndKeepsTheRestInOrder) {
  struct Case {
    const char* name;
    std::vector<int> objects;     // destroyed, by index of creation
    std::vector<int> components;  // recorders destroyed alone
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"the first and the last", {0, 4}, {}, {"1", "2", "3"}},
      {"a parent takes its child", {1}, {}, {"0", "3", "4"}},
      {"a child alone", {2}, {}, {"0", "1", "3", "4"}},
      {"components only", {}, {0, 3}, {"0", "1", "2", "3", "4"}},
      {"both", {3}, {1}, {"0", "1", "2", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    Journal j;
    std::vector<GameObject*> made;
    for (int i = 0; i < 5; ++i) {
      // Object 2 is made a child of object 1, the only nesting here. Destroying 1 therefore also
      // removes 2, and leaves 0, 3 and 4.
      made.push_back(&f.scene().createObject(std::to_string(i), i == 2 ? made[1] : nullptr));
      addRecorder(*made.back(), j, std::to_string(i));
    }
    // Gets every start out of the way, so the last frame of the case holds updates alone.
    f.frames(1);
    // Everything is destroyed between frames; the frame that follows frees it at its end, and only
    // then is the object list compared.
    for (int i : c.objects) f.scene().destroy(*made[size_t(i)]);
    for (int i : c.components) f.scene().destroy(*made[size_t(i)]->getComponent<Recorder>());
    f.frames(1);
    std::vector<std::string> left;
    for (const auto& o : f.scene().objects()) {
      left.push_back(o->name());
      // Each object is named by its index of creation, so its name leads back to the case's list
      // of destroyed components.
      const bool lostOne = std::find(c.components.begin(), c.components.end(),
                                     std::stoi(o->name())) != c.components.end();
      EXPECT_EQ(o->components().size(), lostOne ? 0u : 1u) << o->name();
    }
    EXPECT_EQ(left, c.left);
    j.lines.clear();
    f.frames(1);
    std::vector<std::string> stepped;
    // An object that lost only its recorder stays in the scene but must not step. In the case
    // "both", 0, 1, 2 and 4 are left, and 0, 2 and 4 step.
    for (const std::string& l : c.left)
      if (std::find(c.components.begin(), c.components.end(), std::stoi(l)) == c.components.end())
        stepped.push_back(l + ":update");
    EXPECT_EQ(j.lines, stepped);
  }
}

TEST(Scene, AWorldPoseFollowsEveryChangeAboveIt) {
  EngineFixture f;
  GameObject& root = f.scene().createObject("Root");
  GameObject& arm = f.scene().createObject("Arm", &root);
  GameObject& hand = f.scene().createObject("Hand", &arm);
  arm.setLocalPosition({0, 1, 0});
  hand.setLocalPosition({0, 0, 1});
  // The hand's world position is read after every change, so a pose kept from one read would show
  // up as stale in the next.
  EXPECT_NEAR(glm::distance(hand.position(), Vec3(0, 1, 1)), 0, 1e-5);
  root.setPosition({5, 0, 0});
  EXPECT_NEAR(glm::distance(hand.position(), Vec3(5, 1, 1)), 0, 1e-5);
  root.setRotation(eulerDegrees({0, 90, 0}));  // (0, 1, 1) turns to (1, 1, 0)
  EXPECT_NEAR(glm::distance(hand.position(), Vec3(6, 1, 0)), 0, 1e-5);
  arm.setLocalScale(Vec3(2));  // the hand 2 out from the arm: (0, 1, 2) turns to (2, 1, 0)
  EXPECT_NEAR(glm::distance(hand.position(), Vec3(7, 1, 0)), 0, 1e-5);
  GameObject& other = f.scene().createObject("Other");
  other.setPosition({0, 0, -3});
  EXPECT_NEAR(glm::distance(other.position(), Vec3(0, 0, -3)), 0, 1e-5);
  // Changing the parent keeps the arm where it is in the world, so the hand must not move,
  // although Other stands at z = -3.
  arm.setParent(&other);
  EXPECT_NEAR(glm::distance(hand.position(), Vec3(7, 1, 0)), 0, 1e-5);
  // Other moves by +3 along z and carries the arm and the hand along: the hand goes from z = 0 to
  // z = 3.
  other.setPosition({0, 0, 0});
  EXPECT_NEAR(glm::distance(hand.position(), Vec3(7, 1, 3)), 0, 1e-5);
}

// Each write is checked bit for bit against the parent's inverse made afresh:
// a kept inverse that outlived its parent's pose would land the item wrong.
TEST(Scene, AWorldPositionSetUnderAParentUsesThatParentsPoseNow) {
  EngineFixture f;
  GameObject& canvas = f.scene().createObject("Canvas");
  GameObject& a = f.scene().createObject("A", &canvas);
  GameObject& b = f.scene().createObject("B", &canvas);
  GameObject& c = f.scene().createObject("C");
  a.setLocalPosition({1, 2, 3});
  b.setLocalRotation(eulerDegrees({0, 90, 0}));
  c.setLocalScale(Vec3(2));
  struct Step {
    const char* what;
    GameObject* parent;
    std::function<void()> before;
  };
  // The item stays under one parent, passes through two others and comes back, so an inverse kept
  // per parent is reused, replaced and needed again. The later steps change a parent's pose
  // between two writes.
  const Step steps[] = {
      {"first under a", &a, [] {}},
      {"again under a", &a, [] {}},
      {"under b", &b, [] {}},
      {"under c, a third parent", &c, [] {}},
      {"back under a", &a, [] {}},
      {"a moved", &a,
       [&] {
         a.setLocalPosition({-4, 0, 1});
       }},
      {"the canvas above a turned", &a,
       [&] {
         // Only the canvas turns. A's local pose is untouched, yet its world pose changes, so
         // looking at the parent's own values would not be enough.
         canvas.setRotation(eulerDegrees({0, 0, 30}));
       }},
      {"b scaled", &b,
       [&] {
         b.setLocalScale({1, 3, 1});
       }},
      {"a at the origin", &a, [&] { a.setLocalPosition(Vec3(0)); }},
      {"a at the origin by -0", &a,
       [&] {
         // -0 compares equal to 0, so a check with == would see no change here, though the signs
         // can carry through to the bits of the result.
         a.setLocalPosition({-0.0f, 0, -0.0f});
       }},
  };
  GameObject& item = f.scene().createObject("Item");
  float step = 0;
  for (const Step& s : steps) {
    // The change comes before the item is placed, so the write has to use the parent's pose as it
    // is now and not as it was in the step before.
    s.before();
    item.setParent(s.parent);
    // Each step has its own target: (0.5, -2, 7), then (1.5, -2, 6), and so on. No write repeats
    // the position set before it.
    const Vec3 target{0.5f + step, -2, 7 - step};
    step += 1;
    item.setPosition(target);
    const Vec3 want = Vec3(glm::inverse(s.parent->localToWorld()) * Vec4(target, 1));
    const Vec3 got = item.localPosition();
    // Compared as bytes because == would take 0 and -0 for the same value.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof(Vec3)), 0) << s.what;
    // Going back to world space multiplies through the parent again and rounds, so this check
    // allows a small error where the one above allows none.
    EXPECT_NEAR(glm::distance(item.position(), target), 0, 1e-4) << s.what;
  }
}

TEST(Scene, ReparentingKeepsTheWorldPose) {
  EngineFixture f;
  GameObject& hero = f.scene().createObject("Hero");
  hero.setPosition({1, 0, 4});
  hero.setRotation(eulerDegrees({0, 90, 0}));
  GameObject& sword = f.scene().createObject("Sword", &hero);
  // Turned 90 degrees about Y, (0, 1, 1) becomes (1, 1, 0). Added to the hero's (1, 0, 4) it gives
  // (2, 1, 4), the value checked at the end.
  sword.setLocalPosition({0, 1, 1});
  const Vec3 before = sword.position();
  sword.setParent(nullptr);
  EXPECT_NEAR(glm::distance(sword.position(), before), 0, 1e-5);
  EXPECT_EQ(hero.childCount(), 0u);
  EXPECT_NEAR(glm::distance(before, Vec3(2, 1, 4)), 0, 1e-5);
}

TEST(Scene, MovedObjectsAreListedOnceUntilTakenAndDestroyedOnesLeaveAtTheFrameEnd) {
  EngineFixture f;
  GameObject& a = f.scene().createObject("A");
  a.setPosition({1, 0, 0});  // before tracking: not listed
  f.scene().trackTransformChanges();
  GameObject& b = f.scene().createObject("B");
  b.setLocalScale(Vec3(2));
  // B changes first, then A, then B again. B is listed once, at the place of its first change, so
  // the expected order is B, A.
  a.setPosition({2, 0, 0});
  b.setRotation(eulerDegrees({0, 90, 0}));
  std::vector<GameObject*> moved;
  f.scene().takeTransformChanges(moved);
  EXPECT_EQ(moved, (std::vector<GameObject*>{&b, &a}));
  // Taking empties the scene's list, and it replaces what the caller's vector held instead of
  // adding to it: the two earlier entries are gone.
  f.scene().takeTransformChanges(moved);
  EXPECT_TRUE(moved.empty());
  a.setPosition({3, 0, 0});
  b.setPosition({3, 0, 0});
  // B is on the list when it is destroyed. Its entry has to go by the end of the frame, or the
  // list would hand out a pointer to a freed object.
  f.scene().destroy(b);
  f.frames(1);
  f.scene().takeTransformChanges(moved);
  EXPECT_EQ(moved, std::vector<GameObject*>{&a});
}

TEST(Scene, LookRotationTowardsZeroOrVerticalKeepsTheRotation) {
  EngineFixture f;
  GameObject& o = f.scene().createObject("O");
  const Quat start = eulerDegrees({0, 30, 0});
  o.setRotation(start);
  // The object stands at the origin, so these targets give it no direction at all, or one straight
  // up or down. None of them names a heading to turn to.
  for (Vec3 target : {Vec3(0, 0, 0), Vec3(0, 5, 0), Vec3(0, -5, 0)}) {
    o.lookAt(target);
    EXPECT_TRUE(isFinite(o.rotation()));
    // A dot product of 1 means the same rotation with the same sign, so the quaternion is kept as
    // it was.
    EXPECT_NEAR(glm::dot(o.rotation(), start), 1, 1e-6);
  }
  // A target with a real heading still turns the object, which shows that the cases above were not
  // simply lookAt doing nothing.
  o.lookAt({3, 0, 0});
  EXPECT_NEAR(glm::distance(o.forward(), Vec3(1, 0, 0)), 0, 1e-5);
}

TEST(Scene, FindsObjectsAndComponentsUpTheHierarchy) {
  EngineFixture f;
  GameObject& root = f.scene().createObject("Enemy");
  GameObject& body = f.scene().createObject("Body", &root);
  GameObject& collider = f.scene().createObject("Collider", &body);
  Journal j;
  Recorder& r = addRecorder(root, j, "enemy");
  EXPECT_EQ(f.scene().find("Enemy/Body/Collider"), &collider);
  // A path that fails at its last name gives null, not the deepest object that did match.
  EXPECT_EQ(f.scene().find("Enemy/Nope"), nullptr);
  // The search climbs past Collider and Body, which have no recorder, up to the root.
  EXPECT_EQ(collider.getComponentInParent<Recorder>(), &r);
  EXPECT_EQ(collider.path(), "Enemy/Body/Collider");
}

TEST(Scene, ActiveChangesAreTracedOnceEach) {
  EngineFixture f;
  GameObject& panel = f.scene().createObject("WinPanel");
  panel.setActive(false);
  // Setting the state it already has is no change and must add no line.
  panel.setActive(false);
  panel.setActive(true);
  const std::string& t = f.trace();
  EXPECT_NE(t.find(R"("kind":"active","object":"WinPanel","active":false)"), std::string::npos);
  EXPECT_NE(t.find(R"("kind":"active","object":"WinPanel","active":true)"), std::string::npos);
  // Looks for a second "false" line, starting just after the first one. Finding none proves that
  // the repeated call was not traced.
  EXPECT_EQ(t.find("active\":false", t.find("active\":false") + 1), std::string::npos);
}

}  // namespace
}  // namespace dc
