/*
 * Makes hidden clones ahead of need and hands them out in order, revealing each at the wanted
 * pose, and falls back to an ordinary instantiate once none is left.
 */
#include "platform/core/clones_ahead.h"

#include "platform/core/scene.h"

namespace dc {

void ClonesAhead::make(Scene& scene, const Template& templ, size_t count, GameObject* parent) {
  ready_.reserve(ready_.size() + count);
  for (size_t i = 0; i < count; ++i) ready_.emplace_back(scene.instantiateHidden(templ, parent));
}

GameObject& ClonesAhead::take(Scene& scene, const Template& templ, Vec3 position, Quat rotation,
                              GameObject* parent) {
  while (next_ < ready_.size()) {
    GameObject* ready = ready_[next_++].get();
    // A clone that has died or sits under another parent is skipped for good, as next_ has already
    // moved past it.
    if (!ready || ready->parent() != parent) continue;
    scene.reveal(*ready, position, rotation);
    return *ready;
  }
  return scene.instantiate(templ, position, rotation, parent);
}

}  // namespace dc
