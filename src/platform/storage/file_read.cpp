#include "platform/storage/file_read.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace dc {

namespace {

std::string sizeText(uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> readFileCapped(const std::filesystem::path& file,
                                          const std::string& label, uintmax_t maxBytes,
                                          std::string* error) {
  auto fail = [&](const std::string& problem) -> std::optional<std::string> {
    if (error) *error = label + ": " + problem;
    return std::nullopt;
  };
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return fail("no such file");
  if (!std::filesystem::is_regular_file(status)) return fail("not a file");
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail("cannot be read (" + ec.message() + ")");
  if (size > maxBytes)
    return fail("is " + sizeText(size) + ", over the limit of " + sizeText(maxBytes));

  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
  // No more than the size checked above: a file that grows while it is read
  // cannot pass the limit, one that shrinks gives what it still holds.
  std::string bytes(size_t(size), '\0');
  in.read(bytes.data(), std::streamsize(size));
  bytes.resize(size_t(in.gcount()));
  if (in.bad()) return fail("cannot be read");
  return bytes;
}

}  // namespace dc
