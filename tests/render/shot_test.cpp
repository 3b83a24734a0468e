// The binary's screenshot command and its fallback without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

TEST(Shot, RefusesARunWithoutAnOutputFile) {
  EXPECT_EQ(run(std::string(DASHCUT_BINARY) + " shot --scene 0 2>/dev/null"), 2);
}

TEST(Window, WithoutADisplayTheGameSaysSoAndPlaysHeadless) {
  TempDir dir;
  const auto err = dir.path() / "err.txt";
  ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DASHCUT_BINARY) +
                " >/dev/null 2>" + err.string()),
            0);
  std::ifstream in(err);
  std::string first;
  std::getline(in, first);
  EXPECT_NE(first.find("no display"), std::string::npos) << first;
}

}  // namespace
