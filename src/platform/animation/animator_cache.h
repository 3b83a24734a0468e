// Controller files as the engine has read them: every animator naming the
// same file shares one parsed controller, and a file is read and checked
// once however many objects and levels place it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/animation/animation.h"

namespace dc {

class AnimatorCache {
 public:
  // The controller in `file` (a resolved path), or null with the problem,
  // which names the file, in `error`. A refused file stays refused.
  std::shared_ptr<const AnimatorController> get(const std::filesystem::path& file,
                                                std::string* error);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace dc
