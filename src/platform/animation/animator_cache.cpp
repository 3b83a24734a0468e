/*
 * Parses a controller file at the first request and stores the outcome, controller or error text,
 * under the path's string. Two spellings of one path are two entries.
 */
#include "platform/animation/animator_cache.h"

namespace dc {

std::shared_ptr<const AnimatorController> AnimatorCache::get(const std::filesystem::path& file,
                                                             std::string* error) {
  std::string key = file.string();
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    if (auto parsed = AnimatorController::load(file, &e.error))
      e.controller = std::make_shared<const AnimatorController>(std::move(*parsed));
    it = entries_.emplace(std::move(key), std::move(e)).first;
  }
  // The stored message goes out again here, so later callers of a refused file also learn why.
  if (!it->second.controller && error) *error = it->second.error;
  return it->second.controller;
}

}  // namespace dc
