/*
 * Turns an errno into a message, looking at the parent folder only for ENOENT and ENOTDIR; other
 * errors keep the system's text.
 */
#include "platform/storage/file_write.h"

#include <cerrno>
#include <cstring>

namespace dc {

std::string cannotWrite(const std::filesystem::path& file, int err) {
  std::string reason = std::strerror(err);
  if (err == ENOENT || err == ENOTDIR) {
    // A bare name such as out.txt has no parent path, so the current folder is examined.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (status.type() == std::filesystem::file_type::not_found)
      reason = "no such folder " + folder.string();
    else if (!ec && status.type() != std::filesystem::file_type::directory)
      reason = folder.string() + " is not a folder";
  }
  return "cannot write " + file.string() + ": " + reason;
}

}  // namespace dc
