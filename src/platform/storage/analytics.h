// The analytics SDK: progression events appended to a durable local outbox
// (`events.jsonl` in the data directory, one JSON object per line, flushed
// and synced per event, each with its time and the session id), from which
// an uploader can send them later.
//
// A line of the outbox:
//   {"time":<seconds since 1970, UTC>,"session":"<16 hex digits>",
//    "status":"start|complete|fail","p1":"...","p2":"..."}
//
// An event sent before initialize() is still written (a progress report is
// worth more than the order of calls), and one log line per Analytics says
// that the game skipped the initialisation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dc {

class Log;
class Trace;

enum class ProgressionStatus { Start, Complete, Fail };
std::string_view toString(ProgressionStatus status);  // "start", "complete", "fail"

class Analytics {
 public:
  Analytics(std::filesystem::path dir, Log& log, Trace& trace);

  // Starts the SDK; harmless when repeated.
  void initialize();
  bool initialized() const { return initialized_; }
  // Appends one event to the outbox; the trace gets an `analytics` line.
  // False (and a log line) when the event could not be stored.
  bool progressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2);

  const std::filesystem::path& outbox() const { return outbox_; }
  // Random per Analytics, so an uploader can tell launches apart; it never
  // reaches the trace, which must be the same from run to run.
  const std::string& sessionId() const { return session_; }
  // Events this Analytics has stored in the outbox: a frame that moved it
  // wrote to the disk.
  uint64_t eventsStored() const { return eventsStored_; }

 private:
  std::filesystem::path outbox_;
  Log& log_;
  Trace& trace_;
  std::string session_;
  bool initialized_ = false;
  bool warnedUninitialized_ = false;
  bool dirSynced_ = false;
  uint64_t eventsStored_ = 0;
};

// One event read back from the outbox.
struct OutboxEvent {
  double time = 0;
  std::string session, status, p1, p2;
};

// Reads the outbox (`dashcut events`). A torn last line (a crash in the
// middle of a write) and lines that are not events are skipped and named in
// `warning` (left empty when every line was read). A missing file holds no
// events.
std::vector<OutboxEvent> readOutbox(const std::filesystem::path& file, std::string* warning);

}  // namespace dc
