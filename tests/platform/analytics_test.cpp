/*
 * Checks that progression events survive the trip through events.jsonl, the outbox that holds one
 * JSON event per line. An Analytics object appends events to the file and readOutbox() reads them
 * back, with a warning that names the lines it had to skip. Building a second Analytics on the
 * same folder plays the part of the next launch, and some tests write damaged lines into the file
 * themselves. Log and Analytics share one captured Trace, where the tests count what was logged
 * and traced.
 */
#include "platform/storage/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace dc {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using S = ProgressionStatus;

// Append mode creates the file when it is absent. The stream is a temporary that closes at the end
// of the statement, so the text is in the file before the next read.
void append(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::app) << text;
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

struct AnalyticsTest : ::testing::Test {
  // Members are built in this order and destroyed in reverse. The log needs the trace from its
  // construction on, so the trace must come first.
  test::TempDir dir;
  Trace trace;
  Log log{trace};
  AnalyticsTest() {
    trace.capture();
    log.setEcho(false);
  }
  // A new SDK on the same folder: the next launch.
  Analytics launch() {
    Analytics a(dir.path(), log, trace);
    a.initialize();
    return a;
  }
  fs::path outbox() const { return dir.path() / "events.jsonl"; }
  std::vector<OutboxEvent> read(std::string* warning) { return readOutbox(outbox(), warning); }
};

TEST_F(AnalyticsTest, EventsOfEveryLaunchAreAppendedInOrder) {
  std::string first, second;
  {
    Analytics a = launch();
    a.initialize();  // the next scene initialises again
    // Read after the second initialize(). The events below must carry this id, and the log must
    // stay empty, so initialising again is no error.
    first = a.sessionId();
    EXPECT_TRUE(a.progressionEvent(S::Start, "LevelStart", "1"));
    EXPECT_TRUE(a.progressionEvent(S::Complete, "LevelComplete", "2"));
  }
  {
    Analytics b = launch();
    second = b.sessionId();
    EXPECT_TRUE(b.progressionEvent(S::Fail, "LevelFail", "2"));
  }
  EXPECT_NE(first, second);

  // A leftover text shows that a clean read empties the warning rather than leaving it alone.
  std::string warning = "stale";
  const auto events = read(&warning);
  EXPECT_EQ(warning, "");
  ASSERT_EQ(events.size(), 3u);
  const char* expected[3][3] = {
      {"start", "LevelStart", "1"}, {"complete", "LevelComplete", "2"}, {"fail", "LevelFail", "2"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].status, expected[i][0]);
    EXPECT_EQ(events[i].p1, expected[i][1]);
    EXPECT_EQ(events[i].p2, expected[i][2]);
    EXPECT_EQ(events[i].session, i < 2 ? first : second);
    EXPECT_GT(events[i].time, 1.6e9);  // wall-clock seconds, for the uploader
  }
  // Not strictly less, because the events may fall on the same clock reading.
  EXPECT_LE(events[0].time, events[2].time);

  // The trace carries the event but not the session, so runs compare equal.
  EXPECT_EQ(count(trace.captured(), "\"kind\":\"analytics\""), 3u);
  EXPECT_NE(trace.captured().find(
                "\"kind\":\"analytics\",\"status\":\"fail\",\"p1\":\"LevelFail\",\"p2\":\"2\""),
            std::string::npos);
  EXPECT_EQ(trace.captured().find(first), std::string::npos);
  EXPECT_EQ(count(trace.captured(), "\"kind\":\"log\""), 0u);
}

TEST_F(AnalyticsTest, ATornLastLineIsSkippedAndTheNextEventStaysWhole) {
  launch().progressionEvent(S::Start, "LevelStart", "1");
  // No newline ends this text, which is what marks the line as torn rather than merely invalid.
  append(outbox(), "{\"time\":1.5,\"session\":\"ab");  // the process died here

  std::string warning;
  auto events = read(&warning);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_NE(warning.find("line 2 (torn last line)"), std::string::npos) << warning;

  // The next launch must not glue its event onto the fragment.
  launch().progressionEvent(S::Fail, "LevelFail", "1");
  // The fragment now has a line of its own, so its warning changes from torn to invalid. Had the
  // new event been joined to it, both would be lost and only one event would remain.
  events = read(&warning);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].status, "fail");
  EXPECT_EQ(events[1].p1, "LevelFail");
  EXPECT_NE(warning.find("line 2 (not a valid event)"), std::string::npos) << warning;
}

TEST_F(AnalyticsTest, LinesThatAreNotEventsAreNamedAndSkipped) {
  const std::string good =
      "{\"time\":2,\"session\":\"s\",\"status\":\"complete\",\"p1\":\"LevelComplete\",\"p2\":"
      "\"3\"}";
  append(outbox(), good + "\n");
  // Each entry fails for a different reason: no JSON, no object, an empty line, a missing p2, an
  // unknown status, and then a wrong type for time, session and p1.
  const char* bad[] = {
      "not json",
      "[1,2,3]",
      "",
      "{\"time\":2,\"session\":\"s\",\"status\":\"complete\",\"p1\":\"LevelComplete\"}",
      "{\"time\":2,\"session\":\"s\",\"status\":\"won\",\"p1\":\"a\",\"p2\":\"b\"}",
      "{\"time\":\"2\",\"session\":\"s\",\"status\":\"fail\",\"p1\":\"a\",\"p2\":\"b\"}",
      "{\"time\":2,\"session\":7,\"status\":\"fail\",\"p1\":\"a\",\"p2\":\"b\"}",
      "{\"time\":2,\"session\":\"s\",\"status\":\"fail\",\"p1\":null,\"p2\":\"b\"}",
  };
  for (const char* line : bad) append(outbox(), std::string(line) + "\n");
  append(outbox(), good + "\n");

  std::string warning;
  const auto events = read(&warning);
  EXPECT_EQ(events.size(), 2u);
  for (size_t line = 2; line <= 9; ++line)
    EXPECT_NE(warning.find("line " + std::to_string(line) + " (not a valid event)"),
              std::string::npos)
        << line << ": " << warning;
  EXPECT_EQ(warning.find("line 1 "), std::string::npos);
  EXPECT_EQ(warning.find("line 10 "), std::string::npos);
}

TEST_F(AnalyticsTest, OddStringsAreEscapedOneEventPerLine) {
  // The string with a zero byte is given its length, 5, because a plain literal would end after
  // "nul".
  const std::string odd[] = {
      "say \"hi\"", "back\\slash", "two\nlines", "tab\tand\rreturn", std::string("nul\0x", 5),
      "\x01\x1f",   "Ünïcødé ✓ 🎮", "",
  };
  {
    Analytics a = launch();
    for (const std::string& s : odd) a.progressionEvent(S::Start, s, s);
    // Neither 0xFF nor 0xFE can occur in UTF-8. Each comes back as one U+FFFD, the bytes EF BF BD.
    a.progressionEvent(S::Fail, "broken \xff\xfe utf-8", "1");
  }
  const std::string text = readFile(outbox());
  // Only the line ends may be raw newlines: eight odd strings and the broken one make nine. The
  // newline inside "two\nlines" has to be escaped, or it would split its event.
  EXPECT_EQ(count(text, "\n"), std::size(odd) + 1);

  std::string warning;
  const auto events = read(&warning);
  EXPECT_EQ(warning, "");
  ASSERT_EQ(events.size(), std::size(odd) + 1);
  for (size_t i = 0; i < std::size(odd); ++i) {
    EXPECT_EQ(events[i].p1, odd[i]);
    EXPECT_EQ(events[i].p2, odd[i]);
  }
  // Bytes that are not text are replaced rather than losing the event.
  EXPECT_EQ(events.back().p1, "broken \xEF\xBF\xBD\xEF\xBF\xBD utf-8");
}

TEST_F(AnalyticsTest, AnEventBeforeInitializeIsStoredAndLoggedOnce) {
  // Built directly because launch() would initialise it. Both events must be stored, while the
  // complaint is logged for the first one only.
  Analytics a(dir.path(), log, trace);
  EXPECT_FALSE(a.initialized());
  a.progressionEvent(S::Start, "LevelStart", "1");
  a.progressionEvent(S::Fail, "LevelFail", "1");
  EXPECT_EQ(count(trace.captured(), "before initialize"), 1u);
  std::string warning;
  EXPECT_EQ(read(&warning).size(), 2u);
}

TEST_F(AnalyticsTest, AnOutboxThatCannotBeWrittenIsReportedAndLogged) {
  // The outbox's folder is a regular file here, so no file can be created below it, whatever
  // rights the test runs with.
  std::ofstream(dir.path() / "file") << "x";
  Analytics a(dir.path() / "file", log, trace);
  a.initialize();
  EXPECT_FALSE(a.progressionEvent(S::Start, "LevelStart", "1"));
  EXPECT_EQ(count(trace.captured(), "event lost"), 1u);

  // An outbox that does not exist is no fault: it reads as no events, and the old warning is
  // cleared.
  std::string warning = "stale";
  EXPECT_TRUE(readOutbox(dir.path() / "missing.jsonl", &warning).empty());
  EXPECT_EQ(warning, "");
}

}  // namespace
}  // namespace dc
