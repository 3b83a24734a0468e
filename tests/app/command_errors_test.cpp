// What the commands say when they cannot do what they were asked: one line
// that starts with the command's name and gives the reason, exit status 1 for
// a failure and 2 for a usage error. Also the window's fallback for a named
// scene where there is no display, and the picture formats `shot` writes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "render/render_fixture.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace {

using namespace dc::test;

const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

TEST(CommandErrors, EachFailureIsOneLineNamingTheReason) {
  TempDir dir;
  const std::string d = dir.path().string();
  std::ofstream(dir.path() / "plain.txt") << "not a folder";
  const struct {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"events --data-dir " + d + "/missing", 1,
       "dashcut events: no such folder " + d + "/missing"},
      {"events --data-dir " + d + "/plain.txt", 1,
       "dashcut events: " + d + "/plain.txt is not a folder"},
      {"events --data-dir", 2, "dashcut events: --data-dir needs a value: DIR, a folder"},
      {"shot --scene 1 --out " + d + "/frame.bmp", 2,
       "dashcut shot: --out takes FILE, a .png, .jpg or .jpeg file, not '" + d + "/frame.bmp'"},
      // The solver writes beside the file first; the line names the file asked for.
      {"solve --scene " DASHCUT_TEST_DATA "/solve/row.json --jobs 2 --out " + d +
           "/missing/won.json",
       1,
       "dashcut solve: cannot write " + d + "/missing/won.json: no such folder " + d + "/missing"},
  };
  for (const auto& c : cases) {
    const Command run = runDashcut(c.args, dir);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.err, c.err + "\n") << c.args;
  }
  // A folder without an outbox is a store nothing was recorded in yet.
  const Command empty = runDashcut("events --data-dir " + d, dir);
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "no events recorded in " + d + "\n");
}

TEST(CommandErrors, WithoutADisplayANamedScenePlaysAsSimPlaysIt) {
  TempDir dir;
  const auto data = dir.path() / "data";
  const Command played = runDashcut("--scene 3 --data-dir " + data.string(), dir, kNoDisplay);
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err,
            "dashcut: no display; playing scene 3 headless for 10 s instead (dashcut sim --scene "
            "3)\n");
  // One level started and left untouched, not the demo's five won levels
  // with a line each.
  EXPECT_EQ(played.out, "");
  const std::string events = readFile(data / "events.jsonl");
  EXPECT_EQ(linesWith(events, "\"LevelStart\"").size(), 1u) << events;
  EXPECT_TRUE(linesWith(events, "\"LevelComplete\"").empty()) << events;

  for (const std::string scene : {"99", "missing.json"}) {
    const Command window = runDashcut("--scene " + scene, dir, kNoDisplay);
    const Command sim = runDashcut("sim --scene " + scene, dir);
    EXPECT_EQ(window.status, 1) << scene;
    EXPECT_EQ(window.err, sim.err) << scene;
    // The window hands the scene to the headless runner, whose lines say so.
    EXPECT_EQ(linesWith(sim.err, "dashcut sim: ").size(), 1u) << sim.err;
  }
}

TEST(CommandErrors, ShotWritesAJpegOrSaysWhyNot) {
  DC_REQUIRE_GL();
  TempDir dir;
  const std::string shot = "shot --scene 1 --seconds 0 --size 90x160 --out ";
  for (const char* name : {"frame.jpg", "frame.JPEG"}) {
    const auto file = dir.path() / name;
    const Command run = runDashcut(shot + file.string(), dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(file).substr(0, 3), "\xFF\xD8\xFF") << name;
  }
  const auto missing = dir.path() / "missing";
  const Command run = runDashcut(shot + (missing / "frame.png").string(), dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dashcut shot: cannot write " + (missing / "frame.png").string() +
                         ": no such folder " + missing.string() + "\n");
}

}  // namespace
