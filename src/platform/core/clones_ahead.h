// Clones of one template made hidden before play (`Scene::instantiateHidden`)
// and handed out in the order they were made, so that an effect in play
// builds nothing; once they are spent, a clone is made on the spot.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
class Scene;
class Template;

class ClonesAhead {
 public:
  // `count` clones of `templ`, hidden (under `parent` when given).
  void make(Scene& scene, const Template& templ, size_t count, GameObject* parent = nullptr);
  // The next clone still standing under `parent`, shown at the world pose;
  // when none is left, a new clone of `templ` there (a parent changed since
  // the clones were made gets new ones).
  GameObject& take(Scene& scene, const Template& templ, Vec3 position, Quat rotation,
                   GameObject* parent = nullptr);

 private:
  std::vector<Ref<GameObject>> ready_;
  size_t next_ = 0;
};

}  // namespace dc
