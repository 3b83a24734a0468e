#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "platform/log.h"
#include "platform/trace.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace dc {
namespace {

namespace fs = std::filesystem;
using test::readFile;

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct SettingsTest : ::testing::Test {
  test::TempDir dir;
  Trace trace;
  Log log{trace};
  SettingsTest() {
    trace.capture();
    log.setEcho(false);
  }
  // A new Settings on the same folder: what the next launch reads.
  Settings relaunch() { return Settings(dir.path(), log, trace); }
  size_t logLines() const { return count(trace.captured(), "\"kind\":\"log\""); }
};

TEST_F(SettingsTest, ValuesSurviveARestartAndAbsentKeysReadTheirDefault) {
  {
    Settings s = relaunch();
    EXPECT_FALSE(s.hasKey("Level"));
    EXPECT_EQ(s.getInt("Level", 1), 1);
    s.setInt("Level", 3);
    s.setInt("CurrentLevel", 2);
    s.setInt("Level", 4);  // the last write wins
    s.setInt("min", std::numeric_limits<int32_t>::min());
    s.setInt("max", std::numeric_limits<int32_t>::max());
  }
  Settings again = relaunch();
  EXPECT_EQ(again.getInt("Level", 1), 4);
  EXPECT_EQ(again.getInt("CurrentLevel", 0), 2);
  EXPECT_EQ(again.getInt("min", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(again.getInt("max", 0), std::numeric_limits<int32_t>::max());
  EXPECT_FALSE(again.hasKey("Other"));
  EXPECT_EQ(again.getInt("Other", -7), -7);
  EXPECT_EQ(logLines(), 0u);
}

TEST_F(SettingsTest, EveryWriteIsTracedAndLeavesOnlyTheSettingsFile) {
  Settings s = relaunch();
  s.setInt("Level", 2);
  s.setInt("Level", 2);
  EXPECT_EQ(count(trace.captured(), "\"kind\":\"settings\",\"key\":\"Level\",\"value\":2"), 2u);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsTest, CreatesAMissingDataDirectory) {
  const fs::path nested = dir.path() / "a" / "b";
  {
    Settings s(nested, log, trace);
    s.setInt("Level", 9);
  }
  EXPECT_TRUE(fs::exists(nested / "settings.json"));
  EXPECT_EQ(Settings(nested, log, trace).getInt("Level", 1), 9);
}

TEST_F(SettingsTest, CorruptOrTruncatedFilesReadAsDefaultsAndAreKeptAside) {
  const std::string valid = "{\n  \"CurrentLevel\": 3,\n  \"Level\": 12\n}\n";
  const std::string cases[] = {
      "",                                 // a crash before the first byte landed
      valid.substr(0, valid.size() / 2),  // truncated
      "{\"Level\": 3",
      "[1, 2]",
      "42",
      "null",
      "\xff\xfe\x00garbage",
      "{\"Level\": \"3\"}",
      "{\"Level\": 3.5}",
      "{\"Level\": true}",
      "{\"Level\": null}",
      "{\"Level\": {\"n\": 1}}",
      "{\"Level\": 2147483648}",
      "{\"Level\": -2147483649}",
      "{\"Level\": 18446744073709551615}",
      "{\"CurrentLevel\": 2, \"Level\": 1e3}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    test::TempDir here;
    Trace t;
    t.capture();
    Log l(t);
    l.setEcho(false);
    writeFile(here.path() / "settings.json", text);

    Settings s(here.path(), l, t);
    EXPECT_FALSE(s.hasKey("Level"));
    EXPECT_FALSE(s.hasKey("CurrentLevel"));
    EXPECT_EQ(s.getInt("Level", 1), 1);
    EXPECT_EQ(count(t.captured(), "\"kind\":\"log\""), 1u);
    EXPECT_NE(t.captured().find("corrupt"), std::string::npos);
    EXPECT_EQ(readFile(here.path() / "settings.json.corrupt-1"), text);

    // The next write starts a clean file and leaves the kept copy alone.
    s.setInt("Level", 5);
    EXPECT_EQ(Settings(here.path(), l, t).getInt("Level", 1), 5);
    EXPECT_EQ(readFile(here.path() / "settings.json.corrupt-1"), text);
  }
}

TEST_F(SettingsTest, TheKeptCopyTakesTheNextFreeNumber) {
  writeFile(dir.path() / "settings.json.corrupt-1", "older");
  writeFile(dir.path() / "settings.json", "{bad");
  Settings s = relaunch();
  EXPECT_EQ(readFile(dir.path() / "settings.json.corrupt-1"), "older");
  EXPECT_EQ(readFile(dir.path() / "settings.json.corrupt-2"), "{bad");
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json"));
}

TEST_F(SettingsTest, AFailedWriteIsLoggedAndLeavesNoTemporaryFile) {
  // A folder where the file should be: the rename cannot replace it.
  fs::create_directory(dir.path() / "settings.json");
  Settings s = relaunch();
  s.setInt("Level", 2);
  EXPECT_EQ(count(trace.captured(), "not saved"), 1u);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(s.getInt("Level", 1), 2);  // the running game keeps the value

  // A data "directory" that is a file cannot be created at all.
  writeFile(dir.path() / "plain", "x");
  Settings blocked(dir.path() / "plain", log, trace);
  blocked.setInt("Level", 3);
  EXPECT_EQ(count(trace.captured(), "not saved"), 2u);
}

TEST_F(SettingsTest, KeysThatAreNotUtf8DoNotSpoilTheFile) {
  {
    Settings s = relaunch();
    s.setInt("Level", 6);
    s.setInt("bad\xff", 1);
  }
  Settings again = relaunch();
  EXPECT_EQ(again.getInt("Level", 1), 6);
  EXPECT_EQ(logLines(), 0u);
}

}  // namespace
}  // namespace dc
