// The persistent settings store: 32-bit integers under string keys.
//
// Lives in a file in the data directory and is written atomically at every
// change (a temporary file of its own per write, fsync, rename, the folder
// synced), so a crash never loses or corrupts what was stored. Reading keeps
// what it can, and each problem is a warning on the log (see log.h):
// - a file that is not a JSON object (corrupt, truncated) reads as defaults;
//   it is moved aside as settings.json.corrupt-N at once;
// - a key whose value is not a 32-bit integer reads as its default, the
//   others keep their values; the file is copied aside as it was (the next
//   settings.json.corrupt-N) before the first write replaces it;
// - a file that exists but cannot be read (permissions, an I/O error, a
//   folder in its place) reads as defaults and is never written over by this
//   Settings: the changes of the run are not saved (one warning says so at
//   the first), and the next launch that can read the file has all of it.
// One process at a time per data directory (see data_dir_lock.h): the file
// holds what the last writer had in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace dc {

class Log;
class Trace;

class Settings {
 public:
  // Reads `dir`/settings.json (created on the first write).
  Settings(std::filesystem::path dir, Log& log, Trace& trace);

  int32_t getInt(std::string_view key, int32_t defaultValue) const;
  bool hasKey(std::string_view key) const;
  // As getInt, for a key whose values have a range: a stored value outside
  // [min, max] reads as `defaultValue`. The first such read of each key is a
  // warning; the value stays in the file until the key is written again.
  int32_t getIntInRange(std::string_view key, int32_t defaultValue, int32_t min, int32_t max);
  // Stores and writes the file; the trace gets a `settings` line.
  void setInt(std::string_view key, int32_t value);
  // Forgets a key, so it reads as its default again, and writes the file when
  // it was there; the trace gets a `settings` line with "removed". A key that
  // is not stored changes nothing.
  void removeKey(std::string_view key);

  const std::filesystem::path& file() const { return file_; }
  // Goes up at every change: a reader that keeps a value reads it again
  // only when this moved.
  uint64_t revision() const { return revision_; }

 private:
  void read();
  void take(const std::string& text);
  void moveAside(const std::string& why);
  bool keepCopy();
  bool write();
  void skipWrite(const std::string& why);

  std::filesystem::path file_;
  Log& log_;
  Trace& trace_;
  std::map<std::string, int32_t, std::less<>> values_;
  // The file could not be read (or its copy not kept): it is not written over.
  std::optional<std::string> keepFile_;
  bool warnedSkip_ = false;
  // Keys whose stored value was out of its range, warned about once a run.
  std::set<std::string, std::less<>> warnedRange_;
  uint64_t revision_ = 0;
  // The bytes of a file with values that are not integers, copied aside
  // before the first write replaces it.
  std::optional<std::string> copyBeforeWrite_;
};

}  // namespace dc
