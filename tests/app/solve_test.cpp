// The solver end to end (the real binary, its file replayed by `dashcut sim`)
// and the two things it stands on: engines on several threads that never
// share a clock or a single instance, and a worker's engine that plays each
// attempt as a fresh one would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "app/input_script.h"
#include "app/sim.h"
#include "app/solve_options.h"
#include "app/solve_run.h"
#include "effects/trail_control.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/mesh.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace {

using namespace dc::test;

const std::string kData = DASHCUT_TEST_DATA "/solve/";

// `dashcut sim` on the solver's file: the completion event and the win panel.
void expectReplayWins(const std::string& scene, const std::filesystem::path& input,
                      const TempDir& dir) {
  const auto trace = dir.path() / "replay.jsonl";
  ASSERT_EQ(runDashcut("sim --scene " + scene + " --input " + input.string() +
                           " --seconds 30 --trace " + trace.string(),
                       dir)
                .status,
            0);
  const std::string lines = readFile(trace);
  EXPECT_NE(lines.find("\"p1\":\"LevelComplete\""), std::string::npos) << scene;
  EXPECT_NE(lines.find("\"object\":\"HUD/WinPanel\",\"active\":true"), std::string::npos) << scene;
  EXPECT_EQ(lines.find("\"LevelFail\""), std::string::npos) << scene;
}

TEST(Solve, WinsLevelOneWithAFileThatSimReplaysToTheWin) {
  TempDir dir;
  const Command solve = runDashcut("solve --scene 1 --max-seconds 20", dir);
  ASSERT_EQ(solve.status, 0) << solve.err;
  EXPECT_NE(solve.err.find("level 1: won in "), std::string::npos) << solve.err;
  // Standard output is the input file and nothing else.
  dc::InputScript script;
  std::string error;
  ASSERT_TRUE(dc::parseInputScript(solve.out, "stdout", script, &error)) << error;
  ASSERT_FALSE(script.entries.empty());
  for (const auto& e : script.entries) {
    EXPECT_EQ(e.type, dc::InputEntry::Type::TapWorld);
    EXPECT_TRUE(e.frame.has_value());
  }
  const auto file = dir.path() / "level1.json";
  std::ofstream(file) << solve.out;
  expectReplayWins("1", file, dir);
}

// Levels of our own: a row across the hero's way (two taps: to one end, then
// along it) and a barrel between the hero and its enemy (a step aside first).
TEST(Solve, FindsLinesAndWaysAroundHazards) {
  const char* scenes[] = {"row.json", "detour.json"};
  for (const char* name : scenes) {
    TempDir dir;
    const auto file = dir.path() / "solution.json";
    const Command solve = runDashcut(
        "solve --scene " + kData + name + " --max-seconds 20 --out " + file.string(), dir);
    ASSERT_EQ(solve.status, 0) << name << ": " << solve.err;
    EXPECT_TRUE(solve.out.empty()) << name;
    EXPECT_NE(solve.err.find("won in 2 taps"), std::string::npos) << name << ": " << solve.err;
    expectReplayWins(kData + name, file, dir);
  }
}

TEST(Solve, ABudgetNoSequenceCanMeetExitsOneSayingSo) {
  TempDir dir;
  const auto file = dir.path() / "solution.json";
  const Command solve = runDashcut(
      "solve --scene " + kData + "row.json --budget 1 --max-seconds 20 --out " + file.string(),
      dir);
  EXPECT_EQ(solve.status, 1);
  EXPECT_NE(solve.err.find("cannot be won in 1 tap"), std::string::npos) << solve.err;
  EXPECT_NE(solve.err.find(" of 4 enemies"), std::string::npos) << solve.err;
  EXPECT_TRUE(solve.out.empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// scripts/solve on level 1 (won in 3 taps) over a folder of committed
// solutions: a committed file is replaced by a win of as few taps or fewer,
// never by one of more; a search cut short by its time leaves it too.
TEST(Solve, TheScriptNeverReplacesACommittedSolutionByOneOfMoreTaps) {
  auto taps = [](int n) {
    std::string text = "[\n";
    for (int i = 0; i < n; ++i)
      text += "  {\"frame\": " + std::to_string(2 + 19 * i) + ", \"tapWorld\": [0, 2.78, 9]}" +
              (i + 1 < n ? ",\n" : "\n");
    return text + "]\n";
  };
  struct Case {
    const char* what;
    int committedTaps;
    const char* options;
    int status;
    bool replaced;
    const char* says;
  };
  const Case cases[] = {
      {"committed with fewer taps", 2, "", 1, false, "kept "},
      {"committed with more taps", 4, "", 0, true, "wrote 1 of 1 solutions"},
      {"out of time", 3, "--max-seconds 0.001", 1, false, "left as it was"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto solutions = dir.path() / "solutions";
    std::filesystem::create_directories(solutions);
    const auto file = solutions / "1.json";
    const std::string committed = taps(c.committedTaps);
    std::ofstream(file) << committed;
    const auto err = dir.path() / "stderr";
    const std::string command =
        "DASHCUT=" + std::string(DASHCUT_BINARY) + " SOLUTIONS=" + solutions.string() +
        " LEVELS=1 " DASHCUT_SOURCE_ASSETS "/../scripts/solve " + c.options + " 2>" + err.string();
    const int status = std::system(command.c_str());
    const std::string said = readFile(err);
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.what << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    const std::string now = readFile(file);
    if (c.replaced)
      EXPECT_EQ(std::count(now.begin(), now.end(), '{'), 3) << c.what << ": " << now;
    else
      EXPECT_EQ(now, committed) << c.what;
  }
}

TEST(Solve, RefusesBadOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case cases[] = {
      {{}, "--scene is required"},
      {{"--scene", "1", "--budget", "0"}, "--budget takes"},
      {{"--scene", "1", "--max-seconds", "-1"}, "--max-seconds takes"},
      {{"--scene", "1", "--jobs", "many"}, "--jobs takes"},
      {{"--scene", "1", "--fast", "1"}, "unknown option '--fast'"},
      {{"--scene"}, "--scene needs a value"},
  };
  const dc::CommandLine<dc::SolveOptions> line("solve");
  for (const auto& c : cases) {
    dc::SolveOptions options;
    std::string error;
    EXPECT_FALSE(line.parse(c.args, options, &error)) << c.fragment;
    EXPECT_EQ(error.rfind("dashcut solve: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

dc::SolveLevel rowLevel() {
  dc::SolveLevel level;
  level.assetsDir = DASHCUT_SOURCE_ASSETS;
  level.sceneFile = kData + "row.json";
  return level;
}

// The row level with two taps, played as `dashcut sim` plays it, the trace
// captured: every engine's clock, random numbers and single instances in it.
// `vertices` gets what the afterimage copies hold at the end.
std::string rowTrace(const std::filesystem::path& dataDir, bool drawn = true,
                     size_t* vertices = nullptr) {
  const dc::SolveLevel level = rowLevel();
  dc::EngineConfig config = dc::test::testConfig(dataDir);
  config.drawn = drawn;
  dc::Engine engine(config);
  dc::setUpGame(engine);
  engine.trace().capture();
  std::string error;
  if (!engine.readBuildList(&error) || !engine.loadSceneNow(level.sceneFile, 1, &error))
    return error;
  dc::InputScript script;
  dc::parseInputScript(R"([{"frame": 2, "tapWorld": [-3, 0, 4]},
                           {"frame": 21, "tapWorld": [3, 0, 4]}])",
                       "row", script, &error);
  dc::InputPlayer player(std::move(script));
  player.worldToScreen = [&engine](dc::Vec3 p) { return dc::worldToScreenPoint(engine, p); };
  for (int64_t frame = 1; frame <= 540; ++frame)
    engine.runFrame(
        player.prepareFrame(frame, dc::Time::unscaledClock(), 1.0 / 60, engine.input()));
  if (vertices) {
    *vertices = 0;
    for (const auto& o : engine.scene()->objects())
      if (o->getComponent<dc::Trail_control>())
        if (const auto* filter = o->getComponent<dc::MeshFilter>(); filter && filter->mesh())
          *vertices += filter->mesh()->vertexCount();
  }
  return engine.trace().captured();
}

// The solver's engines are never drawn and skip the afterimages' poses: the
// game must not notice.
TEST(SolveEngine, AnEngineNeverDrawnPlaysAsADrawnOne) {
  TempDir drawnDir, undrawnDir;
  size_t drawnVertices = 0, undrawnVertices = 0;
  const std::string drawn = rowTrace(drawnDir.path(), true, &drawnVertices);
  ASSERT_NE(drawn.find("\"LevelComplete\""), std::string::npos) << drawn.substr(0, 400);
  EXPECT_EQ(rowTrace(undrawnDir.path(), false, &undrawnVertices), drawn);
  EXPECT_GT(drawnVertices, 0u);
  EXPECT_EQ(undrawnVertices, 0u);
}

TEST(SolveThreads, EnginesOnTwoThreadsGiveTheTraceOfOneAlone) {
  TempDir alone, first, second;
  const std::string expected = rowTrace(alone.path());
  ASSERT_NE(expected.find("\"LevelComplete\""), std::string::npos) << expected.substr(0, 400);
  std::string a, b;
  std::thread ta([&] { a = rowTrace(first.path()); });
  std::thread tb([&] { b = rowTrace(second.path()); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

TEST(SolveEngine, AnEngineKeptFromAttemptToAttemptPlaysLikeAFreshOne) {
  const dc::SolveLevel level = rowLevel();
  const std::vector<std::vector<dc::Vec3>> plans = {
      {{-3, 0, 4}, {3, 0, 4}},  // the win
      {{0, 0, 2}},              // cuts nothing
      {{-1, 0, 4}},             // one enemy, the hero between the others
      {{0, 0, 19}},             // past the ground: the attempt ends with the finger down
  };
  TempDir freshDir, keptDir;
  dc::SolveEngine kept(level, keptDir.path());
  for (const auto& warmUp : plans) dc::playPlan(kept, warmUp);
  for (const auto& plan : plans) {
    dc::SolveEngine fresh(level, freshDir.path());
    const dc::PlanResult want = dc::playPlan(fresh, plan);
    const dc::PlanResult got = dc::playPlan(kept, plan);
    ASSERT_TRUE(want.error.empty()) << want.error;
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.lastFrame, want.lastFrame);
    ASSERT_EQ(got.taps.size(), want.taps.size());
    for (size_t i = 0; i < got.taps.size(); ++i) EXPECT_EQ(got.taps[i].frame, want.taps[i].frame);
    EXPECT_EQ(got.state.enemiesCut, want.state.enemiesCut);
    EXPECT_EQ(got.state.hero, want.state.hero);
    EXPECT_EQ(got.state.enemies, want.state.enemies);
  }
  EXPECT_EQ(dc::playPlan(kept, plans[0]).end, dc::RunEnd::Cleared);
}

// The search leaves out a plan grown by a point its parent's end did not show:
// played, every such plan must be refused at that tap. On level 5 the camera
// follows the hero up the arena, and some candidates fall off the screen.
TEST(SolveEngine, APointTheParentsEndDoesNotShowIsRefusedWhenTapped) {
  dc::SolveLevel level;
  level.assetsDir = DASHCUT_SOURCE_ASSETS;
  level.sceneFile = std::string(DASHCUT_SOURCE_ASSETS) + "/scenes/level5.json";
  level.buildIndex = 5;
  TempDir dir;
  dc::SolveEngine engine(level, dir.path());
  auto hides = [](const dc::PlanResult& r) {
    return std::any_of(r.next.begin(), r.next.end(),
                       [](const dc::NextTap& t) { return !t.onScreen; });
  };
  // Breadth first from the start to the first end that hides a candidate.
  std::vector<std::vector<dc::Vec3>> queue{{}};
  std::vector<dc::Vec3> parent;
  dc::PlanResult end;
  for (size_t i = 0; i < queue.size() && i < 400; ++i) {
    end = dc::playPlan(engine, queue[i]);
    ASSERT_TRUE(end.error.empty()) << end.error;
    if (end.end != dc::RunEnd::Ready) continue;
    if (hides(end)) {
      parent = queue[i];
      break;
    }
    for (const dc::NextTap& t : end.next) {
      queue.push_back(queue[i]);
      queue.back().push_back(t.world);
    }
  }
  ASSERT_TRUE(hides(end)) << "no end within " << queue.size() << " plans hides a candidate";
  size_t hidden = 0;
  for (const dc::NextTap& t : end.next) {
    std::vector<dc::Vec3> plan = parent;
    plan.push_back(t.world);
    const dc::RunEnd played = dc::playPlan(engine, plan).end;
    if (t.onScreen) continue;
    ++hidden;
    EXPECT_EQ(played, dc::RunEnd::Unplayable)
        << parent.size() << " taps, then " << t.world.x << ", " << t.world.z;
  }
  EXPECT_GT(hidden, 0u);
  EXPECT_LT(hidden, end.next.size());
}

}  // namespace
