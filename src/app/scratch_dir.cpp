/*
 * Makes a uniquely named folder and deletes it with its contents on destruction.
 */
#include "app/scratch_dir.h"

#include <cstdlib>

namespace dc {

ScratchDir::ScratchDir(const std::string& prefix, const std::filesystem::path& base) {
  std::error_code ec;
  const auto parent = base.empty() ? std::filesystem::temp_directory_path(ec) : base;
  std::string pattern = (parent / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the X's in place, so it needs a writable buffer.
  if (const char* made = mkdtemp(pattern.data())) path_ = made;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace dc
