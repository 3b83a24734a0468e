// `dashcut check` end to end: the real binary on the shipped build, and on a
// small valid level (tests/data/check) broken one way at a time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using dc::test::TempDir;
using nlohmann::json;

// The tests copy or link from this folder and write only to temporary ones, so one case cannot
// change what another starts from.
const std::filesystem::path kFixture = std::filesystem::path(DASHCUT_TEST_DATA) / "check";

// A status of -1 means no exit code was had; the tests expect 0, 1 or 2, so it fails them.
struct CheckRun {
  int status = -1;
  std::vector<std::string> lines;  // standard output; the last is the summary
};

// `workingDir`: where the binary runs (default: the test's own folder).
CheckRun runCheck(const std::string& args, const std::filesystem::path& workingDir = {}) {
  CheckRun run;
  // The folder change runs in the same shell just before the binary, so relative paths in `args`
  // are resolved from `workingDir`. The quotes keep a folder with spaces in one piece.
  const std::string cd = workingDir.empty() ? "" : "cd '" + workingDir.string() + "' && ";
  // Standard error is dropped, so `lines` holds standard output alone and the tests can compare it
  // whole.
  const std::string command = cd + std::string(DASHCUT_BINARY) + " check " + args + " 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return run;
  std::string text;
  char buffer[4096];
  // Reads until the pipe is empty, before pclose waits for the end: a child with more output than
  // the pipe holds would otherwise stay blocked on its writing.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  const int status = pclose(out);
  // pclose gives a wait status, not the exit code, which is there only after a normal exit.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// With exceptions off, text that is not JSON gives a discarded value instead of throwing.
json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

// Gives a reference into `scene`, so an edit through it changes the level itself. It holds only
// until the object list grows, as a push_back may move the entries. An unknown id fails the test
// but still returns something to write to, so the test runs on to its end.
json& object(json& scene, const std::string& id) {
  for (json& o : scene["objects"])
    if (o["id"] == id) return o;
  ADD_FAILURE() << "the base level has no object " << id;
  return scene;
}

// As with object(), the reference leads into `scene`. A component written without "fields" gets an
// entry here, since indexing a JSON object with a missing key adds it.
json& fields(json& scene, const std::string& id, const std::string& type) {
  for (json& c : object(scene, id)["components"])
    if (c["type"] == type) return c["fields"];
  ADD_FAILURE() << "object " << id << " has no " << type;
  return scene;
}

// Adds to the object's override list, which the first push_back makes if there is none. `path`
// leads down from the object: "Trigger" on enemy2 is the child reported as 'Enemy 2/Trigger', and
// an empty path is the object itself.
void override(json& scene, const std::string& id, const std::string& path,
              const std::string& component, const std::string& field, json value) {
  object(scene, id)["overrides"].push_back(
      {{"path", path}, {"component", component}, {"field", field}, {"value", std::move(value)}});
}

void add(json& scene, const char* object) {
  scene["objects"].push_back(json::parse(object));
}

// References to the enemy's markers counted from 0: a count of 3 names "Coin Marker 0" to "Coin
// Marker 2".
json markers(const std::string& enemy, int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"id", enemy}, {"path", "Coin Marker " + std::to_string(i)}});
  return list;
}

// The base level with one edit, written where the check reads it by its
// absolute path (its templates come from the fixture's assets folder).
std::filesystem::path writeLevel(const TempDir& dir, const std::function<void(json&)>& edit) {
  json scene = readJson(kFixture / "scenes" / "level.json");
  // A null `edit` makes an empty function, which tests false, so the level is written unchanged.
  if (edit) edit(scene);
  const auto file = dir.path() / "level.json";
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before the binary is started on it.
  std::ofstream(file) << scene.dump(2);
  return file;
}

TEST(Check, EveryShippedSceneOfTheBuildPasses) {
  const CheckRun run = runCheck("");
  // Stops the test here when nothing was printed, because front() and back() below need at least
  // one line.
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.status, 0) << run.lines.front();
  EXPECT_EQ(run.lines.back(), "6 scenes checked, 0 problems");
}

TEST(Check, TheFixtureBuildAndItsLevelPass) {
  const CheckRun build = runCheck("--assets " + kFixture.string());
  EXPECT_EQ(build.status, 0);
  // Comparing the whole list also proves that no problem line came before the summary. The count
  // is of build entries, not of files: one level file stands at five of the six indices.
  EXPECT_EQ(build.lines, std::vector<std::string>{"6 scenes checked, 0 problems"});
  // The copy the broken cases start from passes as it is.
  TempDir dir;
  const auto file = writeLevel(dir, nullptr);
  const CheckRun level = runCheck("--assets " + kFixture.string() + " " + file.string());
  EXPECT_EQ(level.status, 0);
  EXPECT_EQ(level.lines, std::vector<std::string>{"1 scene checked, 0 problems"});
}

// One way to break the base level, and the line that must come of it. `problem` is matched as a
// beginning, so it may stop before the end of the real line.
struct BrokenLevel {
  const char* name;
  std::function<void(json&)> edit;
  const char* problem;  // the line after "<file>: "
};

// Each edit must cause exactly one problem, as the test also checks the number of lines. An edit
// that upsets a second rule has to be narrowed until only its own rule speaks.
const BrokenLevel kBroken[] = {
    {"EnemyLeftOutOfTheList",
     [](json& s) { fields(s, "hero", "TapController")["allEnemies"] = json::array({"enemy1"}); },
     "Enemy 2: an enemy not listed in TapController.allEnemies"},
    {"EnemyListedTwice",
     [](json& s) {
       // enemy2 stays in the list, or it would be reported as left out as well.
       fields(s, "hero", "TapController")["allEnemies"] =
           json::array({"enemy1", "enemy2", "enemy1"});
     },
     "Enemy 1: listed 2 times in TapController.allEnemies"},
    {"InactiveEnemy", [](json& s) { object(s, "enemy2")["active"] = false; },
     "Enemy 2: listed in TapController.allEnemies but inactive"},
    {"EnemyContactNotATrigger",
     [](json& s) { override(s, "enemy2", "Trigger", "CapsuleCollider", "isTrigger", false); },
     "Enemy 2/Trigger: tagged 'Enemy' but has no trigger collider"},
    {"ThreeCoinMarkers",
     [](json& s) { override(s, "enemy2", "", "CashGenerator", "positions", markers("enemy2", 3)); },
     "Enemy 2: CashGenerator.positions has 3 markers (at least 5)"},
    {"SwordWithoutCut",
     [](json& s) { override(s, "enemy1", "Sword", "TweenPreset", "id", "Slash"); },
     "Enemy 1: Enemy.sword 'Enemy 1/Sword' has no preset tween 'Cut'"},
    {"EnemyLabelEmpty", [](json& s) { override(s, "enemy1", "", "Enemy", "Level", ""); },
     "Enemy 1: Enemy.Level is empty"},
    {"EnemyWithoutFall",
     [](json& s) { override(s, "enemy2", "", "Animator", "controller", "animators/hero.json"); },
     "Enemy 2: Animator.controller animators/hero.json has no trigger 'Fall'"},
    {"ExitOffTheNavmesh",
     [](json& s) {
       // Only the position changes, to a point with no navmesh under it; the next case keeps the
       // exit on the navmesh and cuts the way to it instead.
       object(s, "exit")["position"] = json::array({0, 0, 30});
     },
     "GameManager: GameManager.finalPos 'Exit' at (0, 0, 30) is off the navmesh"},
    {"ExitWalledOff",
     [](json& s) {
       // The box is centred at z 8 and 1 deep, so it fills z 7.5 to 8.5, between the hero's start
       // at z -4 and the exit at z 11. Its width of 20 covers x -10 to 10, which leaves no way
       // round.
       add(s, R"({"id": "wall", "position": [0, 0, 8], "components": [
                    {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [20, 2, 1]}},
                    {"type": "NavMeshObstacle"}]})");
     },
     "GameManager: GameManager.finalPos 'Exit' at (0, 0, 11) cannot be reached from the hero's "
     "start (0, 0, -4)"},
    {"TrailManagerUnderTheHero", [](json& s) { object(s, "afterimages")["parent"] = "hero"; },
     "Hero/Afterimages: Trail_manager is on or under the hero"},
    {"TrailManagerWithAChild",
     [](json& s) { add(s, R"({"id": "extra", "parent": "afterimages"})"); },
     "Afterimages: Trail_manager's object has children ('Afterimages/extra')"},
    {"LiveVirtualCamera",
     [](json& s) {
       add(s,
           R"({"id": "shot", "name": "Shot Camera", "components": [{"type": "VirtualCamera"}]})");
     },
     "Shot Camera: VirtualCamera is live at the start"},
    {"MissingRequiredReference", [](json& s) { fields(s, "hud", "UiManager").erase("player"); },
     "object 'hud': field 'UiManager.player': required reference is not set"},
    {"NoReporter",
     [](json& s) {
       // The kept objects are gathered in a second array and put in place after the loop, so the
       // list is not changed while it is being walked.
       json kept = json::array();
       for (const json& o : s["objects"])
         if (o["id"] != "reporter") kept.push_back(o);
       s["objects"] = kept;
     },
     "no AnalyticsScript (a level holds one)"},
    {"SecondRegistry",
     [](json& s) {
       // A copy by value, not a reference: the push_back below may move the list's entries. Its
       // own name lets the expected line tell the spare from the first, which comes earlier in the
       // list.
       json copy = object(s, "registry");
       copy["id"] = "registry2";
       copy["name"] = "Spare";
       s["objects"].push_back(copy);
     },
     "Spare: a second GameManager (the first is on 'GameManager')"},
    {"GroundWronglyTagged", [](json& s) { object(s, "ground")["tag"] = "Floor"; },
     "no active collider tagged 'Ground'"},
    {"MaskMissesTheGround",
     [](json& s) { fields(s, "hero", "TapController")["mask"] = json::array({8}); },
     "Hero: TapController.mask [8] holds none of the ground's layers [9]"},
    {"BarrelWithoutTrigger",
     [](json& s) { fields(s, "barrel", "CapsuleCollider")["isTrigger"] = false; },
     "Barrel: tagged 'Barrel' but has no trigger collider"},
    {"CameraWronglyTagged", [](json& s) { object(s, "camera")["tag"] = "Untagged"; },
     "Main Camera: the follow camera is not tagged 'MainCamera'"},
    {"CameraStartsZoomedIn", [](json& s) { fields(s, "camera", "Camera")["fieldOfView"] = 47; },
     "Main Camera: Camera.fieldOfView is 47 (a level starts at 50"},
    {"CameraFollowsTheExit",
     [](json& s) { fields(s, "camera", "CameraFollow")["followObject"] = "exit"; },
     "Main Camera: CameraFollow.followObject is 'Exit', not the hero 'Hero'"},
    {"AgentEnabledAtTheStart", [](json& s) { fields(s, "hero", "NavMeshAgent")["enabled"] = true; },
     "Hero: NavMeshAgent.enabled is set"},
    {"MovesAlreadySpent", [](json& s) { fields(s, "hero", "TapController")["moves"] = 2; },
     "Hero: TapController.moves is 2 (0 at the start)"},
    {"NoMoves", [](json& s) { fields(s, "hero", "TapController")["turns"] = 0; },
     "Hero: TapController.turns is 0"},
    {"FireShownAtTheStart", [](json& s) { object(s, "fire")["active"] = true; },
     "Hero: TapController.fireParticles 'Hero/Fire' is shown at the start"},
    {"WinPanelShownAtTheStart", [](json& s) { object(s, "winPanel")["active"] = true; },
     "HUD: UiManager.winPanel 'HUD/WinPanel' is shown at the start"},
    {"DoorWithoutOpen", [](json& s) { fields(s, "doorLeaf", "TweenPreset")["id"] = "Close"; },
     "GameManager: GameManager.door 'Door' has no preset tween 'Open'"},
};

// Adds nothing to the base class; it gives the suite its name and its parameter type.
class CheckBrokenLevel : public testing::TestWithParam<BrokenLevel> {};

// Runs once per row of kBroken. Status 1 means that the check ran and found problems, unlike 2 for
// bad usage.
TEST_P(CheckBrokenLevel, IsRefusedWithItsOwnLine) {
  TempDir dir;
  const auto file = writeLevel(dir, GetParam().edit);
  const CheckRun run = runCheck("--assets " + kFixture.string() + " " + file.string());
  EXPECT_EQ(run.status, 1);
  // Asserted, not expected, since the lines are indexed below; a failure prints all of them.
  ASSERT_EQ(run.lines.size(), 2u) << testing::PrintToString(run.lines);
  const std::string expected = file.generic_string() + ": " + GetParam().problem;
  // Compares only as many characters as are expected, so the "(a level starts at 50" case passes
  // whatever follows. A shorter line simply compares unequal.
  EXPECT_EQ(run.lines[0].substr(0, expected.size()), expected) << run.lines[0];
  EXPECT_EQ(run.lines[1], "1 scene checked, 1 problem in 1 scene");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CheckBrokenLevel, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenLevel>& info) {
                           // The row's name ends the test's name, as in
                           // Fixtures/CheckBrokenLevel.IsRefusedWithItsOwnLine/NoMoves. GoogleTest
                           // wants these unique and made of letters and digits, so a new row needs
                           // such a name.
                           return std::string(info.param.name);
                         });

// The fixture's level at build indices 1 to 5 has par 1; a committed
// solution for build index 1 holds it to its number of taps.
TEST(Check, ALevelsParIsTheTapCountOfItsCommittedSolution) {
  // The second solution has three entries but two taps: the key press is not counted, while a tap
  // given by time and screen point counts like one given by frame and world point.
  const struct {
    const char* name;
    const char* solution;  // assets/solutions/1.json
    const char* problem;   // the line after "scenes/level.json: "; empty: passes
  } cases[] = {
      {"one tap", R"([{"frame": 2, "tapWorld": [0, 0, 4]}])", ""},
      {"two taps and a key",
       R"([{"frame": 2, "tapWorld": [0, 0, 4]}, {"frame": 9, "keyDown": "A"},
           {"t": 0.5, "tap": [100, 900]}])",
       "Hero: TapController.par is 1, but the committed solution solutions/1.json wins in 2 taps"},
      {"not a list", R"({"frame": 2})", "solutions/1.json cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto assets = dir.path() / "assets";
    // Works on a full copy, since a solution file is added to the folder and the fixture must stay
    // as it is for the other tests.
    std::filesystem::copy(kFixture, assets, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(assets / "solutions");
    std::ofstream(assets / "solutions" / "1.json") << c.solution;
    const CheckRun run = runCheck("--assets " + assets.string());
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.lines, std::vector<std::string>{"6 scenes checked, 0 problems"});
      continue;
    }
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2u) << testing::PrintToString(run.lines);
    const std::string expected = std::string("scenes/level.json: ") + c.problem;
    EXPECT_EQ(run.lines[0].substr(0, expected.size()), expected) << run.lines[0];
    // The same level stands at indices 1 to 5, yet there is one problem and not five, because the
    // solution is held against build index 1 alone.
    EXPECT_EQ(run.lines[1], "6 scenes checked, 1 problem in 1 scene");
  }
}

// Build index 0 is not a level: it only has to open one.
TEST(Check, TheLoaderSceneNeedsALoadLevel) {
  // Builds an assets folder that differs from the fixture in the loader scene only: the templates,
  // the animators and the level are links to the fixture's own, and the build list is a copy.
  TempDir assets;
  namespace fs = std::filesystem;
  fs::create_directory_symlink(kFixture / "templates", assets.path() / "templates");
  fs::create_directory_symlink(kFixture / "animators", assets.path() / "animators");
  fs::create_directories(assets.path() / "scenes");
  fs::create_symlink(kFixture / "scenes" / "level.json", assets.path() / "scenes" / "level.json");
  std::ofstream(assets.path() / "scenes" / "loader.json")
      << R"({"objects": [{"id": "idle", "name": "Idle"}]})";
  fs::copy_file(kFixture / "build.json", assets.path() / "build.json");

  const CheckRun run = runCheck("--assets " + assets.path().string());
  EXPECT_EQ(run.status, 1);
  // One problem line and the summary: the linked level adds none, so the loader alone is refused.
  ASSERT_EQ(run.lines.size(), 2u) << testing::PrintToString(run.lines);
  // rfind from position 0 can match only at the start, so 0 means that the line begins with this
  // text.
  EXPECT_EQ(run.lines[0].rfind("scenes/loader.json: no LoadLevel on an active object", 0), 0u)
      << run.lines[0];
}

// prefix + number, appended (g++ 12 warns falsely, -Wrestrict, on a literal
// plus a temporary string).
std::string named(const char* prefix, int number) {
  std::string text = prefix;
  text += std::to_string(number);
  return text;
}

// Every root of the base level moved under a chain of `depth` plain objects
// at the origin: the same level, `depth` parents deeper.
std::filesystem::path writeBuried(const TempDir& dir, int depth) {
  return writeLevel(dir, [depth](json& scene) {
    // The roots are moved before the chain is added. In the other order w0, which has no parent
    // either, would be hung under the chain's own end and close a loop. With a depth of 100 the
    // old roots go under w99.
    for (json& o : scene["objects"])
      if (!o.contains("parent")) o["parent"] = named("w", depth - 1);
    // w0 is the new root and each later link hangs under the one before, so an old root has
    // exactly `depth` objects above it.
    for (int i = 0; i < depth; ++i) {
      json w = {{"id", named("w", i)}};
      if (i > 0) w["parent"] = named("w", i - 1);
      scene["objects"].push_back(w);
    }
  });
}

TEST(Check, ALevelBuriedDeepPassesAndOnePastTheDepthLimitIsRefused) {
  TempDir dir;
  // 100 leaves room under the limit of 128 for the level's own nesting, where a child of an old
  // root has 101 above it. The file comes before the option here, so this order of arguments is
  // covered too.
  const CheckRun deep = runCheck(writeBuried(dir, 100).string() + " --assets " + kFixture.string());
  EXPECT_EQ(deep.status, 0) << testing::PrintToString(deep.lines);
  EXPECT_EQ(deep.lines, std::vector<std::string>{"1 scene checked, 0 problems"});

  // Writes over the same level.json, which is fine only because the first run has ended. At 129
  // even an old root is one past the limit.
  const auto file = writeBuried(dir, 129);
  const CheckRun tooDeep = runCheck(file.string() + " --assets " + kFixture.string());
  EXPECT_EQ(tooDeep.status, 1);
  ASSERT_EQ(tooDeep.lines.size(), 2u) << testing::PrintToString(tooDeep.lines);
  // The id after the quote is left open, as the test does not fix which of the too deep objects is
  // named. Only one is reported, though all the old roots are too deep.
  EXPECT_EQ(tooDeep.lines[0].rfind(file.generic_string() + ": object '", 0), 0u)
      << tooDeep.lines[0];
  EXPECT_NE(tooDeep.lines[0].find("': more than 128 parents above it (the limit)"),
            std::string::npos)
      << tooDeep.lines[0];
  EXPECT_EQ(tooDeep.lines[1], "1 scene checked, 1 problem in 1 scene");
}

// As `dashcut sim --scene` finds it: a relative file that is there from the
// working folder is the one checked, even when the assets folder has one of
// that name too.
TEST(Check, ANamedFileIsFoundFromTheWorkingFolderFirst) {
  TempDir work;
  const auto file = work.path() / "scenes" / "loader.json";
  std::filesystem::create_directories(file.parent_path());
  // A lone brace is not valid JSON, while the fixture's loader of the same name passes. A failure
  // therefore shows that the working folder's file was the one read.
  std::ofstream(file) << "{";
  const CheckRun run =
      runCheck("--assets " + kFixture.string() + " scenes/loader.json", work.path());
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 2u) << testing::PrintToString(run.lines);
  // The file was named by a relative path, but the line must begin with its full one, which also
  // tells it from the fixture's.
  EXPECT_EQ(run.lines[0].rfind(file.generic_string() + ": ", 0), 0u) << run.lines[0];
}

// An option the check does not take, then one with its value missing. Status 2 keeps a mistyped
// command apart from a level with problems, which gives 1.
TEST(Check, BadUsageExitsWithTwo) {
  EXPECT_EQ(runCheck("--frames 3").status, 2);
  EXPECT_EQ(runCheck("--assets").status, 2);
}

}  // namespace
