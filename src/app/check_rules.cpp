#include "app/check_rules.h"

#include <cstdio>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/storage/paths.h"
#include "platform/time/tween_preset.h"

namespace dc {

ActiveObjects::ActiveObjects(const Scene& scene) {
  active_.reserve(scene.objects().size());
  std::vector<const GameObject*> chain;
  for (const auto& object : scene.objects()) {
    // Up to the first object already answered (a loaded scene lists parents
    // first, so that is the parent), then the answers down that chain.
    chain.clear();
    bool above = true;
    for (const GameObject* o = object.get(); o; o = o->parent()) {
      if (auto it = active_.find(o); it != active_.end()) {
        above = it->second;
        break;
      }
      chain.push_back(o);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      above = above && (*it)->activeSelf();
      active_.emplace(*it, above);
    }
  }
}

bool ActiveObjects::operator()(const GameObject& object) const {
  const auto it = active_.find(&object);
  return it != active_.end() ? it->second : object.activeInHierarchy();
}

void Findings::add(const GameObject& at, const std::string& what) {
  lines_.push_back(at.path() + ": " + what);
}

// Appended rather than added up: g++ 12 warns falsely (-Wrestrict) on a
// literal plus a temporary string.
std::string quoted(const GameObject& object) {
  std::string text = "'";
  text += object.path();
  text += '\'';
  return text;
}

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

std::string point(Vec3 p) {
  std::string text = "(";
  text += number(p.x) + ", " + number(p.y) + ", " + number(p.z);
  text += ')';
  return text;
}

bool isUnder(const GameObject& object, const GameObject& ancestor) {
  for (const GameObject* o = object.parent(); o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

bool hasTrigger(const GameObject& object) {
  for (const auto& c : object.components())
    if (const auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger())
      return true;
  return false;
}

bool hasPreset(const GameObject& object, std::string_view id) {
  for (const auto& c : object.components())
    if (const auto* preset = dynamic_cast<const TweenPreset*>(c.get()); preset && preset->id == id)
      return true;
  return false;
}

void requireParameters(const Animator& animator, const std::vector<std::string>& triggers,
                       const std::vector<std::string>& flags, Findings& out) {
  // The loader has read this file already (it refuses a controller that does
  // not parse), so a failure here is only a file changed under the check.
  std::string problem;
  const std::string& file = animator.controller.value;
  const auto path = resolveAsset(animator.engine().config().assetsDir, file, &problem);
  const auto controller = path ? AnimatorController::load(*path, &problem) : std::nullopt;
  if (!controller) {
    out.add(animator.gameObject(), "Animator.controller: " + problem);
    return;
  }
  for (const std::string& name : triggers)
    if (!controller->triggers.count(name))
      out.add(animator.gameObject(),
              "Animator.controller " + file + " has no trigger '" + name + "'");
  for (const std::string& name : flags)
    if (!controller->bools.count(name))
      out.add(animator.gameObject(), "Animator.controller " + file + " has no flag '" + name + "'");
}

}  // namespace dc
