#include "platform/storage/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace dc {

namespace {

namespace fs = std::filesystem;

// Why `dir` cannot be a data folder, or empty once it exists as one.
std::string makeFolder(const fs::path& dir) {
  std::error_code ec;
  const auto status = fs::status(dir, ec);
  if (fs::is_directory(status)) return {};
  if (fs::exists(status)) return dir.string() + " is not a folder";
  fs::create_directories(dir, ec);
  if (!ec && fs::is_directory(fs::status(dir, ec))) return {};
  // Name the part of the path that stops it: "No such file or directory"
  // or "Not a directory" alone do not say which.
  for (fs::path up = dir.parent_path(); !up.empty() && up != up.parent_path();
       up = up.parent_path()) {
    std::error_code upEc;
    const auto upStatus = fs::status(up, upEc);
    if (fs::exists(upStatus) && !fs::is_directory(upStatus))
      return "cannot create " + dir.string() + ": " + up.string() + " is not a folder";
    if (fs::is_directory(upStatus)) break;
  }
  return "cannot create " + dir.string() + ": " + (ec ? ec.message() : "it is not a folder");
}

}  // namespace

DataDirLock::DataDirLock(fs::path dir) : dir_(std::move(dir)) {
  if (dir_.empty()) {
    error_ = "no data folder was named";
    return;
  }
  error_ = makeFolder(dir_);
  if (!error_.empty()) return;
  const fs::path file = dir_ / kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file that another user made: reading is enough to lock it.
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = "cannot lock " + dir_.string() + ": " + file.string() + ": " + std::strerror(errno);
    return;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      inUse_ = true;
      error_ = dir_.string() + " is in use by another dashcut process";
    } else {
      error_ = "cannot lock " + dir_.string() + ": " + std::strerror(err);
    }
    return;
  }
  fd_ = fd;
}

DataDirLock::~DataDirLock() {
  release();
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : dir_(std::move(other.dir_)),
      fd_(std::exchange(other.fd_, -1)),
      inUse_(other.inUse_),
      error_(std::move(other.error_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    release();
    dir_ = std::move(other.dir_);
    fd_ = std::exchange(other.fd_, -1);
    inUse_ = other.inUse_;
    error_ = std::move(other.error_);
  }
  return *this;
}

void DataDirLock::release() {
  // Closing the only descriptor of the open file ends the lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace dc
