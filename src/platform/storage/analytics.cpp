/*
 * Appends progression events to an outbox file as JSON lines and reads them back. progressionEvent
 * opens, writes, syncs and closes the file within one call, so no descriptor is kept between
 * events, and the stored count moves only after that succeeds. readOutbox needs no Analytics: it
 * splits the file into lines and lets parseEvent check the fields that progressionEvent writes.
 * The two sides share the status words, so a new status must be added to both toString and
 * isStatus.
 */
#include "platform/storage/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/storage/storage_sync.h"

namespace dc {

namespace {

constexpr const char* kFileName = "events.jsonl";

std::string newSessionId() {
  // Mixed with the clock in case the device's entropy source is a constant
  // (some old browsers' fallbacks are).
  std::random_device device;
  uint64_t bits = (uint64_t(device()) << 32) ^ uint64_t(device());
  bits ^=
      uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ULL;
  // Sixteen hex digits and the terminating NUL; the zero padding keeps the length fixed, so 0x2a
  // still gives 000000000000002a.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
  return buf;
}

bool writeAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // write may take fewer bytes than asked: if 60 of 100 go out, the next pass sends the
    // remaining 40 from offset 60.
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// A crash in the middle of an earlier write leaves a line without its end;
// appending to it would glue the next event onto the fragment and lose it.
bool endsMidLine(int fd) {
  struct stat st {};
  // An empty file has no last byte to look at, and the offset below would be -1.
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
  char last = '\n';
  // pread needs a descriptor open for reading, which is why progressionEvent opens the file O_RDWR
  // although it only appends.
  return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

bool isStatus(const std::string& s) {
  return s == "start" || s == "complete" || s == "fail";
}

bool parseEvent(const std::string& line, OutboxEvent& out) {
  // With exceptions turned off here, malformed text comes back as a discarded value.
  const auto json = nlohmann::json::parse(line, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  // Types are checked before any get below, which would throw on a mismatch.
  for (const char* key : {"session", "status", "p1", "p2"})
    if (!json.contains(key) || !json[key].is_string()) return false;
  if (!json.contains("time") || !json["time"].is_number()) return false;
  out.time = json["time"].get<double>();
  out.session = json["session"].get<std::string>();
  out.status = json["status"].get<std::string>();
  out.p1 = json["p1"].get<std::string>();
  out.p2 = json["p2"].get<std::string>();
  // By now `out` is filled even when the status is unknown, so a caller must ignore it on false.
  return isStatus(out.status);
}

}  // namespace

std::string_view toString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "start";
}

Analytics::Analytics(std::filesystem::path dir, Log& log, Trace& trace)
    : outbox_(std::move(dir) / kFileName), log_(log), trace_(trace), session_(newSessionId()) {}

void Analytics::initialize() {
  initialized_ = true;
}

bool Analytics::progressionEvent(ProgressionStatus status, std::string_view p1,
                                 std::string_view p2) {
  // Traced before any file work, so the trace has the event even when storing it fails.
  trace_.analytics(toString(status), p1, p2);
  if (!initialized_ && !warnedUninitialized_) {
    warnedUninitialized_ = true;
    log_.line("analytics: event sent before initialize(); stored anyway");
  }

  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::json event = nlohmann::json::object();
  event["time"] = now;
  event["session"] = session_;
  event["status"] = std::string(toString(status));
  event["p1"] = std::string(p1);
  event["p2"] = std::string(p2);
  // Bytes that are not UTF-8 become U+FFFD rather than a line that no JSON
  // reader accepts (or an abort in a build without exceptions).
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // dump without indentation escapes line breaks inside strings, so this is the only one in the
  // record.
  line += '\n';

  const auto dir = outbox_.parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  const int fd = ec ? -1 : ::open(outbox_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    log_.warning("analytics: cannot open " + outbox_.string() + ": " +
                 (ec ? ec.message() : std::string(std::strerror(errno))) + "; event lost");
    return false;
  }
  // Sent in the same buffer as the event: the fragment becomes a line of its own, which readOutbox
  // can skip without losing this event.
  if (endsMidLine(fd)) line.insert(line.begin(), '\n');
  bool ok = writeAll(fd, line.data(), line.size()) && ::fsync(fd) == 0;
  // Taken before close, which may change errno.
  const std::string failure = ok ? "" : std::strerror(errno);
  if (::close(fd) != 0 && ok) ok = false;
  if (!ok) {
    log_.warning("analytics: cannot write " + outbox_.string() + ": " + failure + "; event lost");
    return false;
  }
  if (!dirSynced_) {
    // The file may be new: its directory entry must survive a power cut too.
    dirSynced_ = true;
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  dataDirWritten();
  ++eventsStored_;
  return true;
}

std::vector<OutboxEvent> readOutbox(const std::filesystem::path& file, std::string* warning) {
  if (warning) warning->clear();
  std::vector<OutboxEvent> events;
  std::ifstream in(file, std::ios::binary);
  if (!in) return events;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  std::string skipped;
  auto skip = [&](size_t lineNo, const char* why) {
    if (!skipped.empty()) skipped += ", ";
    skipped += "line " + std::to_string(lineNo) + " (" + why + ")";
  };
  size_t start = 0, lineNo = 0;
  while (start < text.size()) {
    ++lineNo;
    const size_t end = text.find('\n', start);
    const bool complete = end != std::string::npos;
    // A last line without its newline is still parsed, and is kept if its JSON is whole.
    const std::string line = text.substr(start, complete ? end - start : std::string::npos);
    // For "a\nb" start goes 0, 2, 3 and the loop ends; a final newline adds no empty line.
    start = complete ? end + 1 : text.size();
    OutboxEvent event;
    if (parseEvent(line, event))
      events.push_back(std::move(event));
    else
      skip(lineNo, complete ? "not a valid event" : "torn last line");
  }
  if (warning && !skipped.empty()) *warning = file.filename().string() + ": skipped " + skipped;
  return events;
}

}  // namespace dc
