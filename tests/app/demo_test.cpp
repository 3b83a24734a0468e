// `dashcut demo` end to end, through the real binary: the levels played in
// order from the loader, each win panel's Continue tapped, the progress kept
// in the store; and the runs it refuses or reports as not won.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/storage/settings.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace {

using namespace dc::test;

Command runDemo(const std::string& args, const TempDir& dir) {
  return runDashcut("demo " + args, dir);
}

int32_t stored(const std::filesystem::path& dataDir, const char* key) {
  dc::Trace trace;
  dc::Log log(trace);
  log.setEcho(false);
  return dc::Settings(dataDir, log, trace).getInt(key, -1);
}

// The shipped assets, with the solutions folder replaced by `solutions`
// (level number, file text).
std::filesystem::path assetsWith(const TempDir& dir,
                                 const std::vector<std::pair<int, std::string>>& solutions) {
  const auto assets = dir.path() / "assets";
  std::filesystem::create_directories(assets / "solutions");
  for (const auto& entry : std::filesystem::directory_iterator(DASHCUT_SOURCE_ASSETS))
    if (entry.path().filename() != "solutions")
      std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& [level, text] : solutions)
    std::ofstream(assets / "solutions" / (std::to_string(level) + ".json")) << text;
  return assets;
}

TEST(Demo, FromAFreshStoreEndsOnLevelFivesWinPanel) {
  TempDir dir;
  const auto data = dir.path() / "data", trace = dir.path() / "demo.jsonl";
  const Command run = runDemo("--data-dir " + data.string() + " --trace " + trace.string(), dir);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto lines = linesWith(run.out, "level");
  ASSERT_EQ(lines.size(), 6u) << run.out;
  for (int level = 1; level <= 5; ++level) {
    const std::string& line = lines[size_t(level - 1)];
    EXPECT_EQ(line.rfind("level " + std::to_string(level) + "  taps ", 0), 0u) << line;
    EXPECT_NE(line.find("  won  ("), std::string::npos) << line;
  }
  EXPECT_NE(lines.back().find("5 of 5 levels won"), std::string::npos) << lines.back();
  EXPECT_EQ(stored(data, "Level"), 6);
  EXPECT_EQ(stored(data, "CurrentLevel"), 5);

  // The loader, then each level opened by the Continue of the one before;
  // the last one's win panel is left showing.
  const std::string events = readFile(trace);
  std::string scenes;
  for (const auto& line : linesWith(events, "\"kind\":\"scene\""))
    scenes += line.substr(line.find("\"index\":") + 8, 1);
  EXPECT_EQ(scenes, "012345");
  EXPECT_EQ(linesWith(events, "\"call\":\"UiManager.Continue\"").size(), 4u);
  EXPECT_EQ(linesWith(events, "\"p1\":\"LevelComplete\"").size(), 5u);
  EXPECT_TRUE(linesWith(events, "\"LevelFail\"").empty());
  const auto wins = linesWith(events, "\"object\":\"HUD/WinPanel\",\"active\":true");
  ASSERT_FALSE(wins.empty());
  EXPECT_GT(events.rfind(wins.back()), events.rfind("\"kind\":\"scene\""));
}

TEST(Demo, LevelsPlaysTheRangeInOrderAndKeepsTheStore) {
  struct Case {
    const char* levels;
    std::vector<int> played;
    int32_t level, currentLevel;  // stored after the run
  };
  // A fresh store that starts past level 1 holds the "Level" of a player who
  // won each level before it once.
  const Case cases[] = {{"1..1", {1}, 2, 1}, {"2..3", {2, 3}, 4, 3}, {"3", {3}, 4, 3}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const Command run =
        runDemo(std::string("--levels ") + c.levels + " --data-dir " + data.string(), dir);
    ASSERT_EQ(run.status, 0) << c.levels << "\n" << run.out << run.err;
    const auto lines = linesWith(run.out, "  won  (");
    ASSERT_EQ(lines.size(), c.played.size()) << c.levels << "\n" << run.out;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind("level " + std::to_string(c.played[i]) + " ", 0), 0u) << lines[i];
    EXPECT_EQ(stored(data, "Level"), c.level) << c.levels;
    EXPECT_EQ(stored(data, "CurrentLevel"), c.currentLevel) << c.levels;
  }
}

TEST(Demo, RefusesABadLevelsValue) {
  for (const char* value : {"0..2", "3..2", "1..6", "x", "1..", "..3", "+1", "2..4x"}) {
    TempDir dir;
    const Command run = runDemo(std::string("--levels '") + value + "'", dir);
    EXPECT_EQ(run.status, 2) << value;
    EXPECT_NE(run.err.find("--levels takes N..M"), std::string::npos) << value << ": " << run.err;
    EXPECT_EQ(run.out, "") << value;
  }
}

TEST(Demo, AMissingSolutionStopsTheDemoBeforeItPlays) {
  TempDir dir;
  const auto assets = assetsWith(dir, {{1, readFile(DASHCUT_SOURCE_ASSETS "/solutions/1.json")}});
  const Command run = runDemo("--levels 1..2 --assets " + assets.string(), dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("level 2 has no solution file: " + (assets / "solutions/2.json").string()),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(Demo, ALevelNotWonEndsTheDemoWithStatusOne) {
  // Taps high on the screen spend the moves without clearing the level; the
  // one after the last move is out of moves. No taps at all never finishes.
  std::string spendAll = "[";
  for (int i = 0; i < 20; ++i)
    spendAll += (i ? ", " : "") + std::string("{\"t\": ") + std::to_string(0.5 + i * 0.6) +
                ", \"tap\": [540, 40]}";
  spendAll += "]";
  const struct {
    std::string script;
    const char* result;
  } cases[] = {{spendAll, "  lost  ("}, {"[]", "  not finished  ("}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto assets = assetsWith(dir, {{1, c.script}, {2, "[]"}});
    const Command run = runDemo("--levels 1..2 --assets " + assets.string(), dir);
    EXPECT_EQ(run.status, 1) << c.result;
    const auto lines = linesWith(run.out, "level");
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0].rfind("level 1 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.result), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("0 of 2 levels won"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("the demo stops at level 1"), std::string::npos) << lines[1];
  }
}

}  // namespace
