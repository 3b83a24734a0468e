// The rules of a whole scene: which components it holds once, and the tagged
// colliders and cameras that no single component owns.
#include <string>
#include <vector>

#include "app/check_rules.h"
#include "camera/camera_follow.h"
#include "effects/collect_anim.h"
#include "hud/analytics_script.h"
#include "hud/load_level.h"
#include "hud/ui_manager.h"
#include "platform/camera/vcam.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "play/game_manager.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// Each of these registers in its class's slot when the scene starts, which
// only components on active objects do; a second one overwrites the first,
// so the others' users would reach whichever registered last.
template <class T>
T* singleInstance(const Scene& scene, const ActiveObjects& active, const char* type,
                  Findings& out) {
  T* first = nullptr;
  T* asleep = nullptr;
  for (const auto& o : scene.objects())
    for (const auto& c : o->components()) {
      T* t = dynamic_cast<T*>(c.get());
      if (!t) continue;
      if (!active(*o)) {
        if (!asleep) asleep = t;
      } else if (!first) {
        first = t;
      } else {
        out.add(*o, std::string("a second ") + type + " (the first is on " +
                        quoted(first->gameObject()) + "): a level holds one of each");
      }
    }
  if (!first && asleep)
    out.add(asleep->gameObject(),
            std::string(type) + " is on an inactive object: it never registers");
  else if (!first)
    out.add(std::string("no ") + type + " (a level holds one)");
  return first;
}

std::string layerList(const LayerMask& mask) {
  std::string text;
  for (int layer = 0; layer < 32; ++layer)
    if (mask.contains(layer)) text += (text.empty() ? "" : ", ") + std::to_string(layer);
  return "[" + text + "]";
}

// Only a tap ray that hits a "Ground" collider on one of the mask's layers
// starts a dash.
void checkGround(const Scene& scene, const ActiveObjects& active, const TapController& hero,
                 Findings& out) {
  LayerMask groundLayers;
  for (const auto& o : scene.objects())
    if (active(*o) && o->compareTag(contract::kGroundTag) && o->getComponent<Collider>())
      groundLayers.bits |= 1u << o->layer();
  if (!groundLayers.bits) {
    out.add(std::string("no active collider tagged '") + contract::kGroundTag +
            "': no tap can start a dash");
  } else if (!(groundLayers.bits & hero.mask.bits)) {
    out.add(hero.gameObject(), "TapController.mask " + layerList(hero.mask) +
                                   " holds none of the ground's layers " + layerList(groundLayers) +
                                   ": no tap can start a dash");
  }
}

// The contact handler fires on trigger contacts only, and the hero's own
// collider is solid: a hazard without a trigger can never be touched.
void checkHazards(const Scene& scene, const ActiveObjects& active, Findings& out) {
  for (const auto& o : scene.objects())
    for (const char* tag : {contract::kBarrelTag, contract::kObstacleTag})
      if (active(*o) && o->compareTag(tag) && !hasTrigger(*o))
        out.add(*o, std::string("tagged '") + tag +
                        "' but has no trigger collider: the hero can never touch it");
}

// A live virtual camera places the main camera every frame, over the follow
// camera's advance, shake and zoom.
void checkVirtualCameras(const Scene& scene, const ActiveObjects& active, Findings& out) {
  // VirtualCamera::isActive, with the activity looked up.
  for (const auto& o : scene.objects())
    if (const auto* vcam = o->getComponent<VirtualCamera>(); vcam && vcam->enabled() && active(*o))
      out.add(*o,
              "VirtualCamera is live at the start: it would drive the main camera over "
              "CameraFollow");
}

}  // namespace

void checkLevel(Scene& scene, Findings& out) {
  const ActiveObjects active(scene);
  const TapController* hero = singleInstance<TapController>(scene, active, "TapController", out);
  const GameManager* registry = singleInstance<GameManager>(scene, active, "GameManager", out);
  const UiManager* hud = singleInstance<UiManager>(scene, active, "UiManager", out);
  singleInstance<CameraFollow>(scene, active, "CameraFollow", out);
  singleInstance<CollectAnim>(scene, active, "CollectAnim", out);
  singleInstance<AnalyticsScript>(scene, active, "AnalyticsScript", out);
  if (hero) {
    checkHero(*hero, out);
    checkWiring(scene, *hero, hud, registry, out);
    checkGround(scene, active, *hero, out);
    checkEnemies(scene, active, *hero, out);
    if (registry) checkWalkOut(scene, *hero, *registry, out);
  }
  checkHazards(scene, active, out);
  checkVirtualCameras(scene, active, out);
}

void checkLoader(const Scene& scene, Findings& out) {
  const ActiveObjects active(scene);
  for (const auto& o : scene.objects())
    if (active(*o) && o->getComponent<LoadLevel>()) return;
  out.add("no LoadLevel on an active object: the game opens this scene first and would stay in it");
}

}  // namespace dc
