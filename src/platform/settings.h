// The persistent settings store: 32-bit integers under string keys.
//
// Lives in a file in the data directory and is written atomically (temporary
// file, fsync, rename) at every change, so a crash never loses or corrupts
// what was stored. A corrupt or truncated file reads as defaults; it is kept
// aside under another name and one log line says so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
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
  // Stores and writes the file; the trace gets a `settings` line.
  void setInt(std::string_view key, int32_t value);

  const std::filesystem::path& file() const { return file_; }

 private:
  void read();
  bool write() const;

  std::filesystem::path file_;
  Log& log_;
  Trace& trace_;
  std::map<std::string, int32_t, std::less<>> values_;
};

}  // namespace dc
