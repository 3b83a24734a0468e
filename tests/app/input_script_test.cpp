// Input scripts: what a file may say, and how entries turn into frames of input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/input_script.h"
#include "platform/base/limits.h"
#include "platform/core/input.h"
#include "support/engine_fixture.h"

namespace {

using dc::InputPlayer;
using dc::InputScript;

struct BadScript {
  const char* text;
  const char* fragment;
};

TEST(InputScript, RefusesBadEntriesNamingTheEntry) {
  const BadScript cases[] = {
      {"{", "not valid JSON"},
      {"{}", "a list of entries"},
      {"[{\"tap\": [1, 2]}]", "entry 0: an entry needs 'frame' or 't'"},
      {"[{\"frame\": 0, \"tap\": [1, 2]}]", "from 1"},
      {"[{\"frame\": 1, \"t\": 0, \"tap\": [1, 2]}]", "not both"},
      {"[{\"frame\": 1, \"tap\": [1, 2], \"keyDown\": \"A\"}]", "one action"},
      {"[{\"frame\": 1, \"tap\": [1]}]", "'tap' must be [x, y]"},
      {"[{\"frame\": 1, \"tapWorld\": [0, 1e300, 0]}]", "'tapWorld' must be"},
      {"[{\"frame\": 1, \"keyDown\": \"Q\"}]", "unknown key"},
      {"[{\"frame\": 1, \"axis\": \"Sideways\", \"value\": 1}]", "\"Horizontal\" or"},
      {"[{\"frame\": 1, \"hold\": [1, 2]}]", "needs a 'duration'"},
      {"[{\"frame\": 1}, {\"frame\": 2, \"hitch\": 0}]", "entry 0: unknown entry"},
      {"[{\"frame\": 1, \"hitch\": 0}]", "'hitch' must be"},
  };
  for (const auto& c : cases) {
    InputScript script;
    script.entries.resize(3);  // a refused file leaves what was there
    std::string error;
    EXPECT_FALSE(dc::parseInputScript(c.text, "in.json", script, &error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(error.rfind("in.json: ", 0), 0u) << error;
    EXPECT_EQ(script.entries.size(), 3u) << c.text;
    EXPECT_FALSE(dc::parseInputScript(c.text, "in.json", script, nullptr)) << c.text;
  }
}

TEST(InputScript, TapsLastOneFrameAndTimedEntriesWaitForTheirFrame) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(dc::parseInputScript(
      R"([{"frame": 2, "tap": [10, 20]}, {"t": 0.05, "keyDown": "A"}, {"frame": 1, "hitch": 0.25}])",
      "in.json", script, &error))
      << error;
  InputPlayer player(std::move(script));
  dc::Input input;
  double clock = 0;
  std::vector<std::string> seen;
  for (int64_t frame = 1; frame <= 4; ++frame) {
    const double dt = player.prepareFrame(frame, clock, 1.0 / 60, input);
    input.beginFrame();
    std::string s = std::to_string(frame) + ":";
    if (input.pressBegan()) s += " down";
    if (input.pressEnded()) s += " up";
    if (input.keyDown(dc::Key::A)) s += " A";
    if (dt > 0.2) s += " hitch";
    seen.push_back(s);
    clock += dt;
  }
  // Frame 1 is the hitch, so frame 2 starts at 0.25 s, past the key's 0.05 s.
  EXPECT_EQ(seen, (std::vector<std::string>{"1: hitch", "2: down A", "3: up", "4:"}));
}

TEST(InputScript, AFileOverTheSizeLimitIsRefusedBeforeItIsRead) {
  dc::test::TempDir dir;
  const std::filesystem::path file = dir.path() / "in.json";
  std::ofstream(file, std::ios::binary) << R"([{"frame": 1, "tap": [1, 2]}])";
  InputScript script;
  std::string error;
  ASSERT_TRUE(dc::loadInputScript(file, script, &error)) << error;
  EXPECT_EQ(script.entries.size(), 1u);
  // Sparse and all zero bytes past its text: were it read, it would be
  // refused as "not valid JSON"; the size is looked at first.
  std::filesystem::resize_file(file, dc::limits::kDataFileBytes + 1);
  EXPECT_FALSE(dc::loadInputScript(file, script, &error));
  EXPECT_EQ(error, file.string() + ": is 4194305 bytes, over the limit of 4 MiB");
  EXPECT_EQ(script.entries.size(), 1u);  // a refused file leaves what was there
  EXPECT_FALSE(dc::loadInputScript(dir.path() / "none.json", script, &error));
  EXPECT_EQ(error, (dir.path() / "none.json").string() + ": no such file");
}

}  // namespace
