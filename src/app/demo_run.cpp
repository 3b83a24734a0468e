#include "app/demo_run.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/assets_dir.h"
#include "app/demo_play.h"
#include "app/demo_progress.h"
#include "app/desktop_session.h"
#include "hud/progression.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/storage/settings.h"
#include "setup/session.h"

namespace dc {

namespace {

// Every solution before the first frame: a level that cannot be played
// should stop the demo before the levels ahead of it, not after them.
bool loadSolutions(const std::filesystem::path& assets, const DemoOptions& o,
                   std::vector<InputScript>& out, std::string* error) {
  for (int level = o.first; level <= o.last; ++level) {
    const auto file = assets / "solutions" / (std::to_string(level) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      *error = "level " + std::to_string(level) + " has no solution file: " + file.string();
      return false;
    }
    InputScript script;
    if (!loadInputScript(file, script, error)) return false;
    out.push_back(std::move(script));
  }
  return true;
}

// The loader opens the level stored under "CurrentLevel". The store is set
// only where it would open another level than the first one asked for, so a
// fresh store starts the way a first launch does. A fresh store that starts
// past level 1 also gets the "Level" of a player who has won the levels
// before it once each.
void pointLoaderAt(Settings& settings, int level) {
  const int32_t stored = settings.getInt(kCurrentLevelKey, kCurrentLevelDefault);
  const int opens = isLevelScene(stored) ? stored : kFirstLevelScene;
  if (opens != level) settings.setInt(kCurrentLevelKey, level);
  if (level != kFirstLevelScene && !settings.hasKey(kLevelKey)) settings.setInt(kLevelKey, level);
}

void printLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int fail(ProgressBar& bar, const std::string& error) {
  bar.clear();
  std::fprintf(stderr, "dashcut demo: %s\n", error.c_str());
  return 1;
}

// The engine as a first launch has it: the store pointed at the first level,
// the loader scene open. The exit status when it fails.
int startGame(GameSession& session, const DemoOptions& o, std::string* error) {
  Engine& engine = session.engine();
  if (o.trace && !engine.trace().open(o.trace->string())) {
    *error = "cannot write the trace to " + o.trace->string();
    return 2;
  }
  if (!session.readBuildList(error)) return 1;
  if (engine.buildList().empty()) return *error = "the build list is empty", 1;
  pointLoaderAt(engine.settings(), o.first);
  for (auto& [key, value] : o.set) engine.settings().setInt(key, value);
  if (!session.openBuildIndex(kLoaderScene, error)) {
    *error = "the loader scene: " + *error;
    return 1;
  }
  return 0;
}

// The levels in order, a line for each as it ends, then the summary. The
// first is opened by the loader, each next one by the win panel's Continue.
int playLevels(Engine& engine, const DemoOptions& o, std::vector<InputScript> solutions) {
  ProgressBar bar(stderr);
  // A data warning (a change not saved) is shown on a line of its own; the
  // bar comes back at the next frame.
  struct WarningsBesideTheBar {
    Log& log;
    WarningsBesideTheBar(Log& l, ProgressBar& bar) : log(l) {
      log.setWarningSink([&bar](std::string_view text) {
        bar.clear();
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
      });
    }
    ~WarningsBesideTheBar() { log.setWarningSink({}); }
  } warnings(engine.log(), bar);
  DemoPlayer player(engine, bar);
  std::string error;
  int won = 0;
  double seconds = 0;
  int level = o.first;
  for (; level <= o.last; ++level) {
    const bool started =
        level == o.first ? player.waitForLevel(level, &error) : player.continueTo(level, &error);
    LevelReport report;
    if (!started ||
        !player.playLevel(std::move(solutions[size_t(level - o.first)]), report, &error))
      return fail(bar, error);
    printLine(reportLine(report));
    seconds += report.seconds;
    if (report.result != LevelResult::Won) break;
    ++won;
  }
  const int levels = o.last - o.first + 1;
  char summary[160];
  std::snprintf(summary, sizeof summary, "%d of %d levels won (%.1f s of play)", won, levels,
                seconds);
  std::string text = summary;
  // A level that is not won has no Continue: the ones after it are not played.
  if (level < o.last) text += "; the demo stops at level " + std::to_string(level);
  printLine(text);
  return won == levels ? 0 : 1;
}

}  // namespace

int runDemo(const DemoOptions& o) {
  std::string error;
  const auto assets = findAssets(o.assets);
  std::vector<InputScript> solutions;
  if (!loadSolutions(assets, o, solutions, &error)) {
    std::fprintf(stderr, "dashcut demo: %s\n", error.c_str());
    return 1;
  }
  DesktopSession desktop({.command = "demo", .assets = assets, .dataDir = o.dataDir});
  // The game's debug log ("Hit", "Reached", ...) would bury the level lines;
  // it stays in the trace. Warnings about the data folder still reach stderr.
  if (!desktop.open({.echoLog = false})) return desktop.fail();
  GameSession& session = desktop.session();
  Engine& engine = session.engine();
  if (const int status = startGame(session, o, &error)) {
    std::fprintf(stderr, "dashcut demo: %s\n", error.c_str());
    return status;
  }
  const int status = playLevels(engine, o, std::move(solutions));
  engine.trace().close();
  return status;
}

}  // namespace dc
