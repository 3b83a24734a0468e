// A fresh folder that lives as long as the object: the data directory of a
// run that must never touch the player's store.
#pragma once

#include <filesystem>
#include <string>

namespace dc {

class ScratchDir {
 public:
  // Made as <base>/<prefix>-XXXXXX; `base` empty: the system's temporary folder.
  explicit ScratchDir(const std::string& prefix, const std::filesystem::path& base = {});
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool made() const { return !path_.empty(); }
  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace dc
