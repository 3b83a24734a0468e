// The binary's screenshot command and its fallback without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "render_fixture.h"

namespace {

using dc::test::TempDir;

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Shot, WritesAPngOfTheFrameOffscreen) {
  DC_REQUIRE_GL();
  TempDir dir;
  const auto out = dir.path() / "frame.png";
  ASSERT_EQ(run(std::string(DASHCUT_BINARY) + " shot --scene 0 --seconds 0.2 --size 90x160 --out " +
                out.string() + " 2>/dev/null"),
            0);
  std::ifstream in(out, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The world capped below the picture's pixels still gives a picture of the
// size asked for (the world stretched over it); a cap of no pixels is no
// count the option takes.
TEST(Shot, DrawsTheWorldCappedAtTheSizeAskedFor) {
  DC_REQUIRE_GL();
  TempDir dir;
  const auto out = dir.path() / "capped.png";
  const std::string shot = std::string(DASHCUT_BINARY) + " shot --scene 1 --seconds 0.2 " +
                           "--size 90x160 --out " + out.string() + " --world-pixels ";
  ASSERT_EQ(run(shot + "1600 2>/dev/null"), 0);
  std::ifstream in(out, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), 24);
  const auto be32 = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  EXPECT_EQ(be32(16), 90);
  EXPECT_EQ(be32(20), 160);
  EXPECT_EQ(run(shot + "0 2>/dev/null"), 2);
}

TEST(Shot, RefusesARunWithoutAnOutputFile) {
  EXPECT_EQ(run(std::string(DASHCUT_BINARY) + " shot --scene 0 2>/dev/null"), 2);
}

TEST(Window, WithoutADisplayTheGameSaysSoAndPlaysTheDemo) {
  TempDir dir;
  const auto out = dir.path() / "out.txt", err = dir.path() / "err.txt";
  ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DASHCUT_BINARY) + " >" +
                out.string() + " 2>" + err.string()),
            0);
  std::ifstream in(err);
  std::string first;
  std::getline(in, first);
  EXPECT_NE(first.find("no display"), std::string::npos) << first;
  // The levels, played as `dashcut demo` plays them, to the last win.
  std::ifstream played(out);
  const std::string lines((std::istreambuf_iterator<char>(played)),
                          std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("level 5  taps "), std::string::npos) << lines;
  EXPECT_NE(lines.find("5 of 5 levels won"), std::string::npos) << lines;
}

TEST(Window, PlaysTheShowcaseUnderAVirtualDisplay) {
  if (run("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  if (run("command -v timeout >/dev/null 2>&1") != 0) GTEST_SKIP() << "no timeout";
  TempDir dir;
  const auto err = dir.path() / "err.txt";
  // Still running when the time is up (124): it opened, drew and kept going.
  const int status =
      run("timeout 4 xvfb-run -a -s '-screen 0 720x1280x24' " + std::string(DASHCUT_BINARY) +
          " --scene " + DASHCUT_SOURCE_ASSETS + "/scenes/showcase.json --size 180x320 --data-dir " +
          dir.path().string() + " >/dev/null 2>" + err.string());
  std::ifstream in(err);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 124) << log;
  EXPECT_EQ(log.find("no display"), std::string::npos) << log;
}

}  // namespace
