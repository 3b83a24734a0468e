// The headless runner end to end: the real binary on the demo scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace {

using dc::test::readFile;
using dc::test::TempDir;

// Drives the built binary through the shell and judges it by exit status and by the files it
// leaves behind. Because the arguments are pasted into a shell command, a test may add its own
// redirection to them. A child that did not exit normally gives -1.
int runDashcut(const std::string& args) {
  const std::string command = std::string(DASHCUT_BINARY) + " " + args + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Sim, SameInputsGiveAByteIdenticalTrace) {
  TempDir dir;
  const auto a = dir.path() / "a.jsonl", b = dir.path() / "b.jsonl";
  // Both runs share the scene, step and seed and differ only in the trace's path; 3 seconds at
  // this step is about 180 frames.
  for (const auto& trace : {a, b})
    ASSERT_EQ(runDashcut("sim --scene scenes/demo.json --seconds 3 --dt 0.0166666667 --seed 7 "
                         "--watch Mover --trace " +
                         trace.string()),
              0);
  const std::string first = readFile(a);
  EXPECT_EQ(first, readFile(b));
  // The demo exercises every service the trace reports on.
  for (const char* kind :
       {"\"scene\"", "\"settings\"", "\"analytics\"", "\"timescale\"", "\"pose\"", "\"preset\""})
    EXPECT_NE(first.find(std::string("\"kind\":") + kind), std::string::npos) << kind;
}

TEST(Sim, RefusedSceneFileExitsNonZero) {
  TempDir dir;
  const auto bad = dir.path() / "bad.json";
  std::ofstream(bad) << "{\"objects\": [ {\"id\": \"a\", \"components\": [{\"type\": \"Nope\"}]}]}";
  EXPECT_NE(runDashcut("sim --frames 1 --scene " + bad.string()), 0);
}

TEST(Sim, EventsPrintsTheOutboxOfARun) {
  TempDir dir;
  // This run has to come first: it fills the data folder that the events command below is pointed
  // at.
  ASSERT_EQ(
      runDashcut("sim --scene scenes/demo.json --seconds 3 --data-dir " + dir.path().string()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "events.jsonl"));
  EXPECT_EQ(runDashcut("events --data-dir " + dir.path().string() + " >/dev/null"), 0);
}

}  // namespace
