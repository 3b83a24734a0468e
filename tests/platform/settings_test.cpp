#include "platform/storage/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"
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
  std::vector<std::string> warnings;  // what would have reached stderr
  SettingsTest() {
    trace.capture();
    log.setEcho(false);
    log.setWarningSink([this](std::string_view w) { warnings.emplace_back(w); });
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

TEST_F(SettingsTest, ARemovedKeyReadsItsDefaultAfterARestartAndTheOthersStay) {
  {
    Settings s = relaunch();
    s.setInt("Coins", 40);
    s.setInt("Level", 3);
    s.removeKey("Coins");
    s.removeKey("Missing");  // nothing stored: nothing written or traced
    EXPECT_FALSE(s.hasKey("Coins"));
  }
  Settings again = relaunch();
  EXPECT_FALSE(again.hasKey("Coins"));
  EXPECT_EQ(again.getInt("Coins", 0), 0);
  EXPECT_EQ(again.getInt("Level", 1), 3);
  EXPECT_EQ(count(trace.captured(), R"("kind":"settings","key":"Coins","removed":true)"), 1u);
  EXPECT_EQ(count(trace.captured(), R"("key":"Missing")"), 0u);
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
      "\"Level\"",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    test::TempDir here;
    Trace t;
    t.capture();
    Log l(t);
    l.setEcho(false);
    l.setWarningSink([](std::string_view) {});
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
  // A folder that appears where the file should be after the read: the
  // rename cannot replace it. Each failed write says so.
  Settings s = relaunch();
  fs::create_directory(dir.path() / "settings.json");
  writeFile(dir.path() / "settings.json" / "inside", "x");
  s.setInt("Level", 2);
  EXPECT_EQ(count(trace.captured(), "not saved"), 1u);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(s.getInt("Level", 1), 2);  // the running game keeps the value
  s.setInt("Level", 3);
  EXPECT_EQ(count(trace.captured(), "not saved"), 2u);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.json"});

  // A data "directory" that is a file cannot be created at all.
  writeFile(dir.path() / "plain", "x");
  Settings blocked(dir.path() / "plain", log, trace);
  blocked.setInt("Level", 3);
  EXPECT_EQ(count(trace.captured(), "not saved"), 3u);
  EXPECT_EQ(count(trace.captured(), "\"kind\":\"log\""), warnings.size());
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

TEST_F(SettingsTest, AValueThatIsNotAnIntegerReadsItsDefaultAndTheOthersKeepTheirs) {
  struct Case {
    std::string text;
    std::map<std::string, int32_t> kept;  // the keys that read their stored value
    std::vector<std::string> bad;         // the keys that read their default
  };
  const Case cases[] = {
      {"{\"CurrentLevel\": 3.5, \"Level\": 2}", {{"Level", 2}}, {"CurrentLevel"}},
      {"{\"Level\": \"3\", \"CurrentLevel\": 4}", {{"CurrentLevel", 4}}, {"Level"}},
      {"{\"Level\": true}", {}, {"Level"}},
      {"{\"Level\": null, \"CurrentLevel\": 0}", {{"CurrentLevel", 0}}, {"Level"}},
      {"{\"Level\": {\"n\": 1}, \"x\": -7}", {{"x", -7}}, {"Level"}},
      {"{\"Level\": [3]}", {}, {"Level"}},
      {"{\"Level\": 2147483648, \"CurrentLevel\": 2147483647}",
       {{"CurrentLevel", 2147483647}},
       {"Level"}},
      {"{\"Level\": -2147483649, \"CurrentLevel\": -2147483648}",
       {{"CurrentLevel", -2147483648}},
       {"Level"}},
      {"{\"Level\": 18446744073709551615}", {}, {"Level"}},
      {"{\"CurrentLevel\": 2, \"Level\": 1e3}", {{"CurrentLevel", 2}}, {"Level"}},
      {"{\"CurrentLevel\": 1.0, \"Level\": -0.5, \"a\": 1}", {{"a", 1}}, {"CurrentLevel", "Level"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::TempDir here;
    Trace t;
    t.capture();
    Log l(t);
    l.setEcho(false);
    std::vector<std::string> warnings;
    l.setWarningSink([&](std::string_view w) { warnings.emplace_back(w); });
    const fs::path file = here.path() / "settings.json";
    writeFile(file, c.text);

    Settings s(here.path(), l, t);
    for (const auto& [key, value] : c.kept) {
      EXPECT_TRUE(s.hasKey(key)) << key;
      EXPECT_EQ(s.getInt(key, 99), value) << key;
    }
    for (const auto& key : c.bad) {
      EXPECT_FALSE(s.hasKey(key)) << key;
      EXPECT_EQ(s.getInt(key, 99), 99) << key;
    }
    // A warning per bad key, naming it; the file is left in place until a
    // write would replace it.
    ASSERT_EQ(warnings.size(), c.bad.size());
    for (size_t i = 0; i < c.bad.size(); ++i)
      EXPECT_NE(warnings[i].find("\"" + c.bad[i] + "\""), std::string::npos) << warnings[i];
    EXPECT_EQ(count(t.captured(), "\"kind\":\"log\""), c.bad.size());
    EXPECT_EQ(readFile(file), c.text);
    EXPECT_FALSE(fs::exists(here.path() / "settings.json.corrupt-1"));

    // The first write keeps a copy as it was, then replaces the file; the
    // next write copies nothing more.
    s.setInt("Written", 5);
    EXPECT_EQ(readFile(here.path() / "settings.json.corrupt-1"), c.text);
    ASSERT_EQ(warnings.size(), c.bad.size() + 1);
    EXPECT_NE(warnings.back().find("settings.json.corrupt-1"), std::string::npos);
    s.setInt("Written", 6);
    EXPECT_EQ(warnings.size(), c.bad.size() + 1);
    EXPECT_FALSE(fs::exists(here.path() / "settings.json.corrupt-2"));

    Settings again(here.path(), l, t);
    EXPECT_EQ(again.getInt("Written", 0), 6);
    for (const auto& [key, value] : c.kept) EXPECT_EQ(again.getInt(key, 99), value) << key;
    for (const auto& key : c.bad) EXPECT_FALSE(again.hasKey(key)) << key;
    EXPECT_EQ(warnings.size(), c.bad.size() + 1);  // the new file is clean
  }
}

TEST_F(SettingsTest, ACopyKeptBeforeAWriteTakesTheNextFreeNumber) {
  writeFile(dir.path() / "settings.json.corrupt-1", "older");
  writeFile(dir.path() / "settings.json", "{\"Level\": 4, \"CurrentLevel\": \"x\"}");
  Settings s = relaunch();
  s.setInt("CurrentLevel", 3);
  EXPECT_EQ(readFile(dir.path() / "settings.json.corrupt-1"), "older");
  EXPECT_EQ(readFile(dir.path() / "settings.json.corrupt-2"),
            "{\"Level\": 4, \"CurrentLevel\": \"x\"}");
  Settings again = relaunch();
  EXPECT_EQ(again.getInt("Level", 1), 4);
  EXPECT_EQ(again.getInt("CurrentLevel", 0), 3);
}

// The run's changes are made on top of defaults, not on the stored progress:
// written over the file they would replace "Level": 101 with "Level": 2.
void expectNeverWrittenOver(SettingsTest& t) {
  const auto& warnings = t.warnings;
  {
    Settings s = t.relaunch();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot read"), std::string::npos) << warnings[0];
    EXPECT_FALSE(s.hasKey("Level"));
    EXPECT_EQ(s.getInt("Level", 1), 1);
    s.setInt("Level", 2);
    s.setInt("CurrentLevel", 2);
    s.setInt("Level", 3);
    EXPECT_EQ(s.getInt("Level", 1), 3);  // the running game keeps the value
    // The skipped writes: one warning, at the first.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("not saved"), std::string::npos) << warnings[1];
    EXPECT_EQ(count(t.trace.captured(), "not saved"), 1u);
    // Every write is still traced.
    EXPECT_EQ(count(t.trace.captured(), "\"kind\":\"settings\""), 3u);
  }
  EXPECT_EQ(filesIn(t.dir.path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  // Root reads any file whatever its mode, so this one is skipped there; the
  // folder below fails to read as root too.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  const fs::path file = dir.path() / "settings.json";
  const std::string stored = "{\n  \"CurrentLevel\": 101,\n  \"Level\": 101\n}\n";
  writeFile(file, stored);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  expectNeverWrittenOver(*this);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(readFile(file), stored);
  // Once it can be read again, the stored progress is all there.
  Settings fixed = relaunch();
  EXPECT_EQ(fixed.getInt("Level", 1), 101);
  EXPECT_EQ(fixed.getInt("CurrentLevel", 0), 101);
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsNeverWrittenOver) {
  const fs::path file = dir.path() / "settings.json";
  fs::create_directory(file);
  writeFile(file / "inside", "kept");
  expectNeverWrittenOver(*this);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(readFile(file / "inside"), "kept");
}

TEST_F(SettingsTest, TwoWritersOnOneFolderLeaveAValidFileAndNoTemporaries) {
  Settings a = relaunch();
  Settings b = relaunch();
  for (int i = 1; i <= 10; ++i) {
    a.setInt("A", i);
    b.setInt("B", i);
    // Each write replaces the file whole with what its writer holds.
    const auto json = nlohmann::json::parse(readFile(dir.path() / "settings.json"), nullptr, false);
    ASSERT_TRUE(json.is_object()) << i;
    EXPECT_EQ(json, (nlohmann::json{{"B", i}})) << i;
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.json"}) << i;
  }
  EXPECT_EQ(relaunch().getInt("B", 0), 10);
  EXPECT_EQ(logLines(), 0u);
}

TEST_F(SettingsTest, DataWarningsAreShownWithTheEchoOff) {
  // The demo turns the echo off; a warning reaches stderr all the same.
  writeFile(dir.path() / "settings.json", "{bad");
  log.setWarningSink({});
  testing::internal::CaptureStderr();
  {
    Settings s = relaunch();
    log.line("an ordinary line");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count(err, "is corrupt"), 1u) << err;
  EXPECT_EQ(err.find("an ordinary line"), std::string::npos) << err;
  // The trace has both, as log lines.
  EXPECT_EQ(logLines(), 2u);
}

}  // namespace
}  // namespace dc
