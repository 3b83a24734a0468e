// One process per data folder: an advisory lock held for the life of the
// object, on `<dir>/.lock` (flock, exclusive, without waiting).
//
// Settings and the analytics outbox assume they are the folder's only
// writer: two games (or a game and a tool) on one folder would write each
// other's settings back over each other, and progress goes with them. Every
// command that opens a data folder takes this first, before the engine reads
// anything there; the second one is refused in one line. The lock ends with
// the process, however it ends. The lock file stays (removing it would let
// a third process lock a new file while a second holds the old one).
//
// POSIX only. Emscripten's flock succeeds without locking, which is right
// for the phone build: one page owns its storage.
#pragma once

#include <filesystem>
#include <string>

namespace dc {

class DataDirLock {
 public:
  // Creates `dir` (and its parents) when missing, then takes the lock; see
  // held() and error().
  explicit DataDirLock(std::filesystem::path dir);
  ~DataDirLock();
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the lock is not held: "<dir> is in use by another dashcut process",
  // "<dir> is not a folder", "cannot create <dir>: <reason>", or
  // "cannot lock <dir>: <reason>". Empty while held.
  const std::string& error() const { return error_; }
  // True when the lock failed only because another process holds it.
  bool inUse() const { return inUse_; }
  const std::filesystem::path& dir() const { return dir_; }

  static constexpr const char* kFileName = ".lock";

 private:
  void release();

  std::filesystem::path dir_;
  int fd_ = -1;
  bool inUse_ = false;
  std::string error_;
};

}  // namespace dc
