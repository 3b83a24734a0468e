// The data folder through the real binary: one dashcut process at a time per
// folder (the lock of platform/storage/data_dir_lock.h), a --data-dir that cannot be
// a folder refused in one line, and the data warnings that every command
// shows on stderr.
#include "platform/storage/data_dir_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace {

namespace fs = std::filesystem;
using namespace dc::test;
using dc::DataDirLock;

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each command that opens a data folder, run on `data` (briefly); the
// picture of `shot` goes to `out`.
struct Opener {
  const char* name;
  std::string args;
};
std::vector<Opener> openers(const fs::path& data, const fs::path& out) {
  const std::string d = " --data-dir " + data.string();
  return {
      {"sim", "sim --frames 30" + d},
      {"shot", "shot --scene 1 --seconds 0 --size 90x160 --out " + out.string() + d},
      {"demo", "demo --levels 1..1" + d},
  };
}

// A run of `shot` where the machine has no offscreen OpenGL says only that.
bool noGl(const Command& run) {
  return run.err.find("no offscreen OpenGL") != std::string::npos;
}

TEST(DataDirLock, OneHolderAtATimeUntilItEnds) {
  TempDir dir;
  const fs::path data = dir.path() / "a" / "b";
  {
    DataDirLock first(data);
    ASSERT_TRUE(first.held()) << first.error();
    EXPECT_TRUE(fs::is_directory(data));  // made with its parents
    EXPECT_TRUE(fs::exists(data / DataDirLock::kFileName));

    DataDirLock second(data);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.inUse());
    EXPECT_EQ(second.error(), data.string() + " is in use by another dashcut process");

    // A moved lock is still held, by its new owner alone.
    DataDirLock moved(std::move(first));
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(DataDirLock(data).held());
  }
  DataDirLock again(data);
  EXPECT_TRUE(again.held()) << again.error();
  EXPECT_EQ(again.error(), "");
}

TEST(DataDirLock, APathThatCannotBeAFolderIsRefusedWithTheReason) {
  TempDir dir;
  const fs::path file = dir.path() / "plain";
  writeFile(file, "x");
  const DataDirLock onFile(file);
  EXPECT_FALSE(onFile.held());
  EXPECT_FALSE(onFile.inUse());
  EXPECT_EQ(onFile.error(), file.string() + " is not a folder");

  const DataDirLock below(file / "sub" / "data");
  EXPECT_FALSE(below.held());
  EXPECT_EQ(below.error(), "cannot create " + (file / "sub" / "data").string() + ": " +
                               file.string() + " is not a folder");
  EXPECT_EQ(readFile(file), "x");
}

TEST(DataDirCommands, ASecondProcessOnAFolderInUseSaysSoAndStops) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const DataDirLock held(data);
  ASSERT_TRUE(held.held()) << held.error();
  for (const Opener& c : openers(data, dir.path() / "frame.png")) {
    SCOPED_TRACE(c.name);
    const Command run = runDashcut(c.args, dir);
    if (std::string(c.name) == "shot" && noGl(run)) continue;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "dashcut " + std::string(c.name) + ": " + data.string() +
                           " is in use by another dashcut process\n");
    EXPECT_EQ(run.out, "");
    // Nothing was read or written there.
    EXPECT_EQ(filesIn(data), std::vector<std::string>{".lock"});
  }
  // Without --data-dir each run has a fresh folder of its own, as before.
  const Command fresh = runDashcut("sim --frames 2", dir);
  EXPECT_EQ(fresh.status, 0) << fresh.err;
}

// The window under a virtual display. dashcut's own exit status is kept in a
// file: xvfb-run exits with a status of its own when its clean-up stumbles,
// which says nothing about the game.
Command runWindow(const std::string& args, const TempDir& dir) {
  const fs::path status = dir.path() / "window-status";
  std::error_code ec;
  fs::remove(status, ec);
  Command run = runDashcut(args + "; echo $? >" + status.string() + "'", dir,
                           "timeout 20 xvfb-run -a -s '-screen 0 720x1280x24' sh -c '");
  std::ifstream in(status);
  if (int code = -1; in >> code) run.status = code;
  return run;
}

TEST(DataDirCommands, TheGameWindowSaysAFolderIsInUseBeforeItOpens) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  if (std::system("command -v timeout >/dev/null 2>&1") != 0) GTEST_SKIP() << "no timeout";
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const DataDirLock held(data);
  ASSERT_TRUE(held.held()) << held.error();
  // Refused at once; a window that opened would still run at the timeout (124).
  const Command run = runWindow("--size 180x320 --data-dir " + data.string(), dir);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(
      linesWith(run.err, "dashcut: " + data.string() + " is in use by another dashcut process")
          .size(),
      1u)
      << run.err;
  EXPECT_EQ(filesIn(data), std::vector<std::string>{".lock"});

  // A --data-dir that names a file is refused the same way.
  const fs::path file = dir.path() / "plain";
  writeFile(file, "x");
  const Command onFile = runWindow("--size 180x320 --data-dir " + file.string(), dir);
  EXPECT_EQ(onFile.status, 1) << onFile.err;
  EXPECT_EQ(linesWith(onFile.err, "dashcut: " + file.string() + " is not a folder").size(), 1u)
      << onFile.err;
}

TEST(DataDirCommands, ADataDirThatCannotBeAFolderIsOneLineAndAFailure) {
  TempDir dir;
  const fs::path file = dir.path() / "plain";
  writeFile(file, "not a folder");
  const struct {
    fs::path data;
    std::string why;
  } paths[] = {
      {file, file.string() + " is not a folder"},
      {file / "sub",
       "cannot create " + (file / "sub").string() + ": " + file.string() + " is not a folder"},
  };
  for (const auto& p : paths) {
    for (const Opener& c : openers(p.data, dir.path() / "frame.png")) {
      SCOPED_TRACE(std::string(c.name) + " on " + p.data.string());
      const Command run = runDashcut(c.args, dir);
      if (std::string(c.name) == "shot" && noGl(run)) continue;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "dashcut " + std::string(c.name) + ": " + p.why + "\n");
      EXPECT_EQ(run.out, "");
      EXPECT_FALSE(fs::exists(dir.path() / "frame.png"));
    }
  }
  EXPECT_EQ(readFile(file), "not a folder");
}

// The case: four demos at once on one folder with stored progress.
// Before the lock they wrote their settings through one temporary name, and
// the stored level could go back to 1.
TEST(DataDirCommands, FourDemosAtOnceNeverLoseProgress) {
  TempDir dir;
  const std::string seeded = "{\"CurrentLevel\": 5, \"Level\": 101}";
  // What one full demo stores, from the same start.
  const fs::path alone = dir.path() / "alone";
  fs::create_directories(alone);
  writeFile(alone / "settings.json", seeded);
  const Command one = runDashcut("demo --data-dir " + alone.string(), dir);
  ASSERT_EQ(one.status, 0) << one.err;
  const std::string expected = readFile(alone / "settings.json");
  ASSERT_NE(expected.find("\"Level\""), std::string::npos) << expected;

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path shared = dir.path() / ("shared" + std::to_string(round));
    fs::create_directories(shared);
    writeFile(shared / "settings.json", seeded);
    std::string script;
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      const fs::path base = dir.path() / ("run" + n);
      script += "( " + std::string(DASHCUT_BINARY) + " demo --data-dir " + shared.string() + " >" +
                base.string() + ".out 2>" + base.string() + ".err; echo $? >" + base.string() +
                ".status ) & ";
    }
    script += "wait";
    ASSERT_EQ(std::system(("sh -c '" + script + "'").c_str()), 0);

    int completed = 0;
    for (int i = 0; i < 4; ++i) {
      const fs::path base = dir.path() / ("run" + std::to_string(i));
      const std::string status = readFile(base.string() + ".status");
      const std::string out = readFile(base.string() + ".out");
      const std::string err = readFile(base.string() + ".err");
      SCOPED_TRACE("process " + std::to_string(i) + ": " + out + err);
      // No process ever reads a damaged file: each plays the whole demo or
      // is refused before it reads anything.
      EXPECT_EQ(err.find("corrupt"), std::string::npos);
      if (status == "0\n") {
        ++completed;
        EXPECT_NE(out.find("5 of 5 levels won"), std::string::npos);
        EXPECT_EQ(err, "");
      } else {
        EXPECT_EQ(status, "1\n");
        EXPECT_EQ(out, "");
        EXPECT_EQ(err,
                  "dashcut demo: " + shared.string() + " is in use by another dashcut process\n");
      }
    }
    EXPECT_GE(completed, 1);
    EXPECT_EQ(readFile(shared / "settings.json"), expected);
    EXPECT_EQ(filesIn(shared),
              (std::vector<std::string>{".lock", "events.jsonl", "settings.json"}));
  }
}

TEST(DataDirCommands, DataWarningsReachStderrUnderEveryCommand) {
  TempDir dir;
  for (const char* name : {"sim", "shot", "demo"}) {
    SCOPED_TRACE(name);
    const fs::path data = dir.path() / (std::string("data-") + name);
    fs::create_directories(data);
    writeFile(data / "settings.json", "{\"CurrentLevel\": 3.5, \"Level\": 2}");
    Opener c{};
    for (const Opener& o : openers(data, dir.path() / "frame.png"))
      if (std::string(o.name) == name) c = o;
    const Command run = runDashcut(c.args, dir);
    if (std::string(name) == "shot" && noGl(run)) continue;
    EXPECT_EQ(run.status, 0) << run.err;
    const auto bad = linesWith(run.err, "\"CurrentLevel\" is 3.5, not a 32-bit integer");
    EXPECT_EQ(bad.size(), 1u) << run.err;
    // The file as it was is kept aside before the first write; the good key
    // kept its value (the demo's win adds one to it).
    EXPECT_EQ(readFile(data / "settings.json.corrupt-1"), "{\"CurrentLevel\": 3.5, \"Level\": 2}");
    const auto stored = nlohmann::json::parse(readFile(data / "settings.json"), nullptr, false);
    ASSERT_TRUE(stored.contains("Level")) << stored;
    EXPECT_EQ(stored["Level"], std::string(name) == "demo" ? 3 : 2) << stored;
    if (std::string(name) == "demo") {
      // The demo's own lines stay alone on stdout, and the game's ordinary
      // log stays off stderr: only the two data warnings are there.
      EXPECT_EQ(linesWith(run.out, "level 1 ").size(), 1u) << run.out;
      EXPECT_EQ(linesWith(run.err, "settings: ").size(), 2u) << run.err;
      EXPECT_EQ(linesWith(run.err, "").size(), 2u) << run.err;
    }
  }
}

}  // namespace
