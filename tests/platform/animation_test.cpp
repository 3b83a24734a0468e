/*
 * Runs animator controllers frame by frame and checks which state plays, when it was entered and
 * what became of the trigger or bool that led there. Setting a parameter only records it; the
 * transition is taken when runFrame() steps the animator, so the tests set, run frames and then
 * look. One fixture uses a small controller from the test data, another writes controllers, scenes
 * and templates to a temporary folder and loads them through the engine, and the last tests run
 * the game's own controllers. The captured trace shows which calls were traced and how often
 * something was logged.
 */
#include "platform/animation/animation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/animation/animation_setup.h"
#include "platform/base/limits.h"
#include "platform/level/level_loader.h"
#include "platform/time/time.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;

// Resumes one character after each hit, so overlapping matches count. An empty needle would match
// at every position and give the length plus one.
size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

// Starts from the usual test configuration and replaces only the assets folder, so the engine
// reads its assets from one place and keeps its data in another.
EngineConfig configWithAssets(const fs::path& dataDir, const fs::path& assets) {
  EngineConfig c = test::testConfig(dataDir);
  c.assetsDir = assets;
  return c;
}

// An engine whose assets folder is tests/data, with one animator on "Hero"
// running the small controller animators/test.json.
struct AnimatorTest : ::testing::Test {
  // Declared before the engine, whose construction reads its path. Members are destroyed in
  // reverse order, so the folder also outlives the engine.
  test::TempDir dir;
  Engine engine{configWithAssets(dir.path(), DASHCUT_TEST_DATA)};
  // Points into the scene, which owns the component. It must not be used after another scene has
  // been loaded.
  Animator* anim = nullptr;

  AnimatorTest() {
    engine.trace().capture();
    engine.startEmptyScene();
    GameObject& hero = engine.scene()->createObject("Hero");
    anim = &hero.addComponent<Animator>();
    // The path has to be set first, since loadController() takes no file name of its own.
    anim->controller.value = "animators/test.json";
    std::string error;
    EXPECT_TRUE(anim->loadController(&error)) << error;
  }
  // dt is the frame's length before the time scale is applied. At the default, 60 frames make one
  // second of unscaled time.
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  const std::string& trace() { return engine.trace().captured(); }
  size_t logLines() { return count(trace(), "\"kind\":\"log\""); }
};

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndIsTaken) {
  EXPECT_TRUE(anim->isInState("Idle"));
  anim->setTrigger("Stop");
  EXPECT_TRUE(anim->isInState("Idle"));  // transitions wait for the animator's step
  frames(1);
  EXPECT_TRUE(anim->isInState("Walk"));
  EXPECT_EQ(anim->currentState().clip, "WalkClip");
  // The entry time is the clock of the frame that took the transition, not the moment setTrigger()
  // was called.
  EXPECT_DOUBLE_EQ(anim->stateEnteredAt(), Time::clock());
  EXPECT_FALSE(anim->isTriggerSet("Stop"));

  // Nothing leaves Walk on "Stop": the trigger waits until taken or reset.
  anim->setTrigger("Stop");
  frames(5);
  EXPECT_TRUE(anim->isInState("Walk"));
  EXPECT_TRUE(anim->isTriggerSet("Stop"));
  anim->resetTrigger("Stop");
  EXPECT_FALSE(anim->isTriggerSet("Stop"));
}

TEST_F(AnimatorTest, AnyStateTransitionsNeedTheirTriggerAndBools) {
  // Leaves the default state first, so that "Go" is seen to work from a state other than Idle.
  anim->setBool("fast", true);
  frames(1);
  ASSERT_TRUE(anim->isInState("Run"));

  // Cleared explicitly because "armed" starts out true: other tests fire "Go" without setting it.
  anim->setBool("armed", false);
  anim->setTrigger("Go");
  frames(3);
  EXPECT_TRUE(anim->isInState("Run"));  // the bool does not hold: the trigger waits
  EXPECT_TRUE(anim->isTriggerSet("Go"));

  anim->setBool("armed", true);
  frames(1);
  EXPECT_TRUE(anim->isInState("Attack"));
  EXPECT_FALSE(anim->isTriggerSet("Go"));
  ASSERT_NE(anim->previousState(), nullptr);
  EXPECT_EQ(anim->previousState()->name, "Run");
  EXPECT_FLOAT_EQ(anim->fadeDuration(), 0.1f);
  // The fade counts from the frame that entered Attack. After five more frames it has run 5/60 s,
  // about 0.083, and the old state is still there; the sixth brings it to 0.1 s and
  // previousState() becomes null.
  frames(5);  // 0.1 s is 6 frames
  EXPECT_NE(anim->previousState(), nullptr);
  frames(1);
  EXPECT_EQ(anim->previousState(), nullptr);

  // A trigger re-enters the state that plays, from its start.
  const double entered = anim->stateEnteredAt();
  anim->setTrigger("Go");
  frames(1);
  EXPECT_TRUE(anim->isInState("Attack"));
  // The state's name is the same before and after, so only a later entry time shows the restart.
  EXPECT_GT(anim->stateEnteredAt(), entered);
}

TEST_F(AnimatorTest, BoolConditionsGoBothWaysAndOnlyChangesAreTraced) {
  // The repeated call changes nothing, and the count at the end expects one trace line for the
  // value true.
  anim->setBool("fast", true);
  anim->setBool("fast", true);
  EXPECT_TRUE(anim->getBool("fast"));
  frames(1);
  EXPECT_TRUE(anim->isInState("Run"));
  frames(10);
  EXPECT_TRUE(anim->isInState("Run"));
  // The frame that entered Run counts as time 0, and ten more follow. 10/60 s at speed 2 over a
  // length of 1 s gives about 0.33.
  EXPECT_NEAR(anim->normalizedTime(), 10.0 / 60 * 2, 1e-9);  // speed 2, length 1

  anim->setBool("fast", false);
  frames(1);
  EXPECT_TRUE(anim->isInState("Idle"));
  EXPECT_EQ(
      count(trace(), "\"kind\":\"flag\",\"object\":\"Hero\",\"name\":\"fast\",\"value\":true"), 1u);
  EXPECT_EQ(
      count(trace(), "\"kind\":\"flag\",\"object\":\"Hero\",\"name\":\"fast\",\"value\":false"),
      1u);
}

// An exit time is reached in scaled time, so a slower scale needs more frames. The checks on both
// sides of each change pin it to one exact frame: neither early nor late by one.
TEST_F(AnimatorTest, ExitTimeCountsScaledTimeInWholeFrames) {
  struct Case {
    float scale;
    int attackFrames, recoverFrames;  // 0.5 s and 0.2 s of scaled time
  };
  // The frames are seconds * 60 / scale. For 0.5 s that is 30, 60 and 100, and for 0.2 s it is 12,
  // 24 and 40. A step at 0.3f is not an exact binary fraction, so a hundred of them need not add
  // up to exactly 0.5, yet the count must still be 100.
  for (const Case c : {Case{1, 30, 12}, Case{0.5f, 60, 24}, Case{0.3f, 100, 40}}) {
    SCOPED_TRACE(c.scale);
    Time::setTimeScale(c.scale);
    frames(1);  // a time-scale write applies from the next frame
    anim->setTrigger("Go");
    frames(1);
    ASSERT_TRUE(anim->isInState("Attack"));
    // The frame that took the trigger is the state's time 0, so this stops one frame short of the
    // exit.
    frames(c.attackFrames - 1);
    EXPECT_TRUE(anim->isInState("Attack"));
    frames(1);
    EXPECT_TRUE(anim->isInState("Recover"));
    frames(c.recoverFrames - 1);
    EXPECT_TRUE(anim->isInState("Recover"));
    // Back in Idle, the animator is ready for the next case without being built again.
    frames(1);
    EXPECT_TRUE(anim->isInState("Idle"));
  }
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsState) {
  anim->setTrigger("Go");
  frames(1);
  ASSERT_TRUE(anim->isInState("Attack"));
  anim->setEnabled(false);
  anim->setTrigger("Go");
  anim->setBool("fast", true);
  // Two seconds, four times the 0.5 s after which Attack would otherwise leave for Recover. The
  // disabled animator's time stands still.
  frames(120);
  EXPECT_TRUE(anim->isInState("Attack"));
  EXPECT_TRUE(anim->isTriggerSet("Go"));  // set, waiting
  EXPECT_TRUE(anim->getBool("fast"));

  anim->setEnabled(true);
  frames(1);
  EXPECT_TRUE(anim->isInState("Attack"));  // the waiting trigger restarts it
  EXPECT_FALSE(anim->isTriggerSet("Go"));
}

// A wrong name must not stop the game: the call does nothing and a bool that does not exist reads
// as false.
TEST_F(AnimatorTest, UnknownParametersAreLoggedOncePerNameAndIgnored) {
  anim->setTrigger("Nope");
  anim->setTrigger("Nope");
  anim->resetTrigger("Nope");
  anim->setBool("nope", true);
  EXPECT_FALSE(anim->getBool("nope"));
  anim->setBool("Go", true);  // a trigger is not a bool
  EXPECT_FALSE(anim->hasParameter("Nope"));
  EXPECT_TRUE(anim->hasParameter("Go"));
  EXPECT_TRUE(anim->hasParameter("armed"));
  frames(1);
  EXPECT_TRUE(anim->isInState("Idle"));
  // One line each for the trigger "Nope", the bool "nope" and "Go" used as a bool. The repeated
  // calls on the first two names add none.
  EXPECT_EQ(logLines(), 3u);
  // The trace is JSON, so the quotes inside a message appear with a backslash before them.
  EXPECT_NE(trace().find("no trigger \\\"Nope\\\""), std::string::npos);
  EXPECT_NE(trace().find("no bool \\\"nope\\\""), std::string::npos);
  // The game's calls still show in the trace.
  EXPECT_EQ(count(trace(), "\"kind\":\"trigger\",\"object\":\"Hero\",\"name\":\"Nope\""), 2u);
}

TEST_F(AnimatorTest, TriggerLinesNameTheObjectPath) {
  GameObject& child = engine.scene()->createObject("Body", &anim->gameObject());
  Animator& inner = child.addComponent<Animator>();
  inner.controller.value = "animators/test.json";
  // No error text is wanted here, and a null pointer is accepted for it.
  ASSERT_TRUE(inner.loadController(nullptr));
  inner.setTrigger("Go");
  anim->setTrigger("Go");
  // The closing quote after the path matters: it keeps the search for "Hero" below from also
  // finding "Hero/Body".
  EXPECT_EQ(count(trace(), "\"kind\":\"trigger\",\"object\":\"Hero/Body\",\"name\":\"Go\"}"), 1u);
  EXPECT_EQ(count(trace(), "\"kind\":\"trigger\",\"object\":\"Hero\",\"name\":\"Go\"}"), 1u);
}

// Level files naming an Animator, loaded through the level loader into an
// engine that poses what it animates.
struct AnimatorLoadTest : ::testing::Test {
  // Two folders, one for what the engine stores and one for the files a test writes. Both must
  // exist before the engine is configured with their paths.
  test::TempDir data, assets;
  Engine engine{configWithAssets(data.path(), assets.path())};

  AnimatorLoadTest() { installAnimationPoses(engine); }

  // Makes the folders on the way and replaces a file that is already there. The tests that change
  // a file after it was read rely on the replacing.
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((assets.path() / relative).parent_path());
    std::ofstream(assets.path() / relative, std::ios::binary) << text;
  }
  // Loads a scene with one object holding an Animator on `controllerField`.
  bool load(const std::string& controllerField, std::string* error) {
    write("scenes/s.json",
          "{\"objects\": [{\"id\": \"hero\", \"name\": \"Hero\", \"components\": [{\"type\": "
          "\"Animator\", \"fields\": {" +
              controllerField + "}}]}]}");
    return engine.loadSceneNow(assets.path() / "scenes/s.json", 1, error);
  }
};

TEST_F(AnimatorLoadTest, ABadControllerRefusesTheLevel) {
  // Has no outer braces, so that a case can add further keys before closing the object.
  const std::string good = R"("states": [{"name": "Idle"}, {"name": "B"}], "default": "Idle")";
  struct Case {
    std::string file;  // the controller file's text; empty: not written
    std::string field;
    std::string problem;
  };
  // The cases run from a file that cannot be read, through its states, transitions and parameters,
  // to the scene's own controller field. In the last two the file's text is good and only the
  // field is at fault.
  const Case cases[] = {
      {"", R"("controller": "animators/missing.json")", "no such file"},
      {"{", R"("controller": "animators/c.json")", "not valid JSON"},
      {"[]", R"("controller": "animators/c.json")", "not a JSON object"},
      {R"({"default": "Idle", "states": []})", R"("controller": "animators/c.json")",
       "\"states\" must be a non-empty list"},
      {R"({"states": [{"name": "Idle"}], "default": "Walk"})",
       R"("controller": "animators/c.json")", "default state \"Walk\" is not a state"},
      {R"({"states": [{"name": "Idle"}, {"name": "Idle"}], "default": "Idle"})",
       R"("controller": "animators/c.json")", "state \"Idle\": declared twice"},
      {R"({"states": [{"name": "Any"}], "default": "Any"})", R"("controller": "animators/c.json")",
       "reserved"},
      {R"({"states": [{"name": "Idle", "speed": -1}], "default": "Idle"})",
       R"("controller": "animators/c.json")", "\"speed\" must be >= 0"},
      {R"({"states": [{"name": "Idle", "length": 0}], "default": "Idle"})",
       R"("controller": "animators/c.json")", "\"length\" must be > 0"},
      {"{" + good + R"(, "transitions": [{"from": "Idle", "to": "C", "exitTime": 1}]})",
       R"("controller": "animators/c.json")", "transition 1: \"to\" names no state: \"C\""},
      {"{" + good + R"(, "transitions": [{"from": "Idle", "to": "B", "trigger": "Hit"}]})",
       R"("controller": "animators/c.json")", "\"Hit\" is not a declared trigger"},
      {"{" + good + R"(, "transitions": [{"from": "Idle", "to": "B", "bools": {"run": true}}]})",
       R"("controller": "animators/c.json")", "\"run\" is not a declared bool"},
      {"{" + good + R"(, "transitions": [{"from": "Idle", "to": "B"}]})",
       R"("controller": "animators/c.json")", "needs a trigger, a bool or an exitTime"},
      {"{" + good + R"(, "transitions": [{"from": "Idle", "to": "B", "exittime": 1}]})",
       R"("controller": "animators/c.json")", "unknown key \"exittime\""},
      {"{" + good + R"(, "parameters": {"triggers": ["X"], "bools": {"X": true}}})",
       R"("controller": "animators/c.json")", "both a trigger and a bool"},
      {"{" + good + "}", "", "no controller file given"},
      {"{" + good + "}", R"("controller": "../c.json")", "\"..\""},
  };
  // The engine reads a controller file once: each case writes a file of its own.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.problem);
    const std::string file = "animators/c" + std::to_string(i) + ".json";
    std::string field = c.field;
    // Only fields naming animators/c.json are redirected. The missing file, the empty field and
    // the path with ".." contain no such text and stay as written.
    if (const size_t at = field.find("animators/c.json"); at != std::string::npos)
      field.replace(at, std::strlen("animators/c.json"), file);
    if (!c.file.empty()) write(file, c.file);
    std::string error;
    EXPECT_FALSE(load(field, &error));
    // A refusal alone is not enough: the message must give this case's reason, so a case cannot
    // pass by failing for another one.
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_NE(error.find("Animator"), std::string::npos) << error;
  }
}

TEST_F(AnimatorLoadTest, AControllerOverTheSizeLimitIsRefusedBeforeItIsRead) {
  // Sparse and all zero bytes past its text: were it read, the JSON reader
  // would refuse it as malformed; the size is looked at first.
  write("animators/c.json", R"({"states": [{"name": "Idle"}], "default": "Idle"})");
  // The limit is 4 * 1024 * 1024 = 4194304 bytes, so this is the smallest size refused and the
  // 4194305 that the message names.
  fs::resize_file(assets.path() / "animators/c.json", limits::kDataFileBytes + 1);
  std::string error;
  EXPECT_FALSE(load(R"("controller": "animators/c.json")", &error));
  EXPECT_NE(error.find("object 'hero': component 'Animator': controller \"animators/c.json\": is "
                       "4194305 bytes, over the limit of 4 MiB"),
            std::string::npos)
      << error;
}

TEST_F(AnimatorLoadTest, TheEngineReadsAControllerFileOnceWhateverItHeld) {
  // Written over after the first level read it: the engine keeps what it read,
  // the good controller and the refused one alike.
  write("animators/c.json", R"({"states": [{"name": "A"}, {"name": "Idle"}], "default": "Idle"})");
  write("animators/bad.json", "{");
  std::string error;
  ASSERT_TRUE(load(R"("controller": "animators/c.json")", &error)) << error;
  EXPECT_FALSE(load(R"("controller": "animators/bad.json")", &error));
  // The contents change places: the file that was good is now broken, and the broken one is good.
  // Reading either again would turn one of the two results below around.
  write("animators/c.json", "{");
  write("animators/bad.json", R"({"states": [{"name": "Idle"}], "default": "Idle"})");

  error.clear();
  ASSERT_TRUE(load(R"("controller": "animators/c.json")", &error)) << error;
  engine.runFrame(1.0 / 60);
  auto* anim = engine.scene()->findComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  // Idle is the second state in the list, so this also shows that the first text's default was
  // kept.
  EXPECT_TRUE(anim->isInState("Idle"));
  EXPECT_FALSE(load(R"("controller": "animators/bad.json")", &error));
  EXPECT_NE(error.find("controller \"animators/bad.json\": not valid JSON"), std::string::npos)
      << error;
}

TEST_F(AnimatorLoadTest, ALoadedAnimatorStartsInItsDefaultStateWithTheScene) {
  // The default is listed second, so an animator that simply took the first state would be found
  // out.
  write("animators/c.json", R"({"states": [{"name": "A"}, {"name": "Idle"}], "default": "Idle"})");
  std::string error;
  ASSERT_TRUE(load(R"("controller": "animators/c.json")", &error)) << error;
  engine.runFrame(1.0 / 60);
  // The second frame moves the clock on to 2/60 s, which tells the time the state was entered from
  // the time now.
  engine.runFrame(1.0 / 60);
  auto* anim = engine.scene()->findComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->isInState("Idle"));
  EXPECT_DOUBLE_EQ(anim->stateEnteredAt(), 1.0 / 60);  // the scene started in frame 1
}

TEST_F(AnimatorLoadTest, ACloneReadsItsControllerWhenItIsMade) {
  write("animators/c.json",
        R"({"parameters": {"triggers": ["Fall"]}, "states": [{"name": "Idle"}, {"name": "Fall"}],
            "default": "Idle", "transitions": [{"from": "Idle", "to": "Fall", "trigger": "Fall"}]})");
  write("templates/enemy.json",
        R"({"objects": [{"id": "e", "name": "Enemy", "components": [{"type": "Animator",
            "fields": {"controller": "animators/c.json"}}]}]})");
  std::string error;
  const Template enemy = engine.templates().get("templates/enemy.json", &error);
  ASSERT_TRUE(enemy) << error;
  engine.startEmptyScene();
  engine.runFrame(1.0 / 60);
  // Made between frames. The checks that follow run before the next frame, so the clone must have
  // its controller and its default state as soon as instantiate() returns.
  GameObject& clone = engine.scene()->instantiate(enemy, Vec3(0), kIdentity);
  Animator* anim = clone.getComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(anim->hasController());
  EXPECT_TRUE(anim->isInState("Idle"));
  // The entry time is the scene's present clock and not 0, or a clone made late would seem to have
  // played its state all along.
  EXPECT_DOUBLE_EQ(anim->stateEnteredAt(), Time::clock());
  anim->setTrigger("Fall");
  engine.runFrame(1.0 / 60);
  EXPECT_TRUE(anim->isInState("Fall"));

  // The template is checked like a level: a bad controller refuses it.
  write("animators/bad.json", R"({"states": [], "default": "Idle"})");
  write("templates/bad.json",
        R"({"objects": [{"id": "e", "name": "Enemy", "components": [{"type": "Animator",
            "fields": {"controller": "animators/bad.json"}}]}]})");
  // The refusal comes from get(), before anything is cloned.
  EXPECT_FALSE(engine.templates().get("templates/bad.json", &error));
  EXPECT_NE(error.find("non-empty list"), std::string::npos) << error;
}

// The game's own controllers, with the names its code and art use.
struct GameControllersTest : test::EngineFixture {
  // The object is named after the file, so trace lines tell the animators apart. The scene owns
  // the result, and a failed load is reported but still returns the animator.
  Animator& make(const std::string& file) {
    Animator& a = scene().createObject(file).addComponent<Animator>();
    a.controller.value = "animators/" + file;
    std::string error;
    EXPECT_TRUE(a.loadController(&error)) << error;
    return a;
  }
};

TEST(GameControllers, HeroDashesRecoversAndRuns) {
  GameControllersTest f;
  Animator& hero = f.make("hero.json");
  for (const char* p : {"Hit", "Exit", "Run"}) EXPECT_TRUE(hero.hasParameter(p)) << p;
  hero.setTrigger("Hit");
  f.frames(1);
  EXPECT_EQ(hero.currentState().clip, "Dash");
  hero.setTrigger("Exit");
  f.frames(1);
  EXPECT_EQ(hero.currentState().clip, "Recover");
  // Adding 0.5 before the cut to int rounds to the nearest frame. A length of 0.4 s gives 24.5 and
  // so 24 frames; without the half, a product a hair under 24 would become 23.
  f.frames(int(hero.currentState().length * 60 + 0.5));
  EXPECT_TRUE(hero.isInState("Idle"));

  // A second "Exit" (the clear sequence's) is taken in Idle, so the next
  // dash is not cut short by a leftover trigger.
  hero.setTrigger("Exit");
  f.frames(1);
  EXPECT_FALSE(hero.isTriggerSet("Exit"));
  hero.setTrigger("Hit");
  // Two frames, because one only enters Dash. A leftover "Exit" would show in the second by ending
  // it.
  f.frames(2);
  EXPECT_TRUE(hero.isInState("Dash"));

  hero.setBool("Run", true);
  f.frames(1);
  EXPECT_TRUE(hero.isInState("Dash"));  // walking starts from Idle only
  hero.setTrigger("Exit");
  // One frame takes "Exit" into Recover, 24 frames are its 0.4 s, and one more goes from Idle to
  // Run: 26 in all.
  f.frames(1 + int(0.4 * 60 + 0.5) + 1);
  EXPECT_EQ(hero.currentState().clip, "Run");
  hero.setBool("Run", false);
  f.frames(1);
  EXPECT_TRUE(hero.isInState("Idle"));
}

TEST(GameControllers, EnemyFallsAndCharacterJumps) {
  GameControllersTest f;
  Animator& enemy = f.make("enemy.json");
  enemy.setTrigger("Fall");
  f.frames(1);
  EXPECT_EQ(enemy.currentState().clip, "Fall");
  // The fall plays once. Looped, the enemy would start falling again and again.
  EXPECT_FALSE(enemy.currentState().loop);

  Animator& character = f.make("character.json");
  for (const char* p : {"is_idle", "is_run", "is_jump"}) EXPECT_TRUE(character.hasParameter(p));
  // Both bools change before the frame runs, so the animator never steps with is_run and is_idle
  // both true.
  character.setBool("is_run", true);
  character.setBool("is_idle", false);
  f.frames(1);
  EXPECT_EQ(character.currentState().clip, "Run");
  character.setBool("is_jump", true);
  // More than one frame, so that a jump started afresh by the held bool would have had time to
  // show.
  f.frames(3);
  EXPECT_EQ(character.currentState().clip, "Jump");
  const double jumped = character.stateEnteredAt();
  f.frames(1);
  EXPECT_EQ(character.stateEnteredAt(), jumped);  // a held bool does not restart it
  character.setBool("is_jump", false);
  character.setBool("is_run", false);
  // Set in the same step that clears the other two, so the next frame can leave Jump for Idle
  // directly.
  character.setBool("is_idle", true);
  f.frames(1);
  EXPECT_EQ(character.currentState().clip, "Idle");

  EXPECT_TRUE(f.make("indicator.json").hasController());
  // An unknown parameter name would have been logged, so an empty log confirms that the names used
  // here exist in the controllers.
  EXPECT_EQ(count(f.engine.trace().captured(), "\"kind\":\"log\""), 0u);
}

}  // namespace
}  // namespace dc
