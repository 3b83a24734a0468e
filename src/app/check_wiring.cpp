// The components around the hero: the follow camera and the afterimage trail
// it drives, the HUD that reads it, and the registry's exit door.
#include <string>

#include "app/check_rules.h"
#include "camera/camera_follow.h"
#include "effects/trail_manager.h"
#include "hud/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/time/tween_preset.h"
#include "play/game_manager.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// Where the fever zoom-out returns; a level starts there too, so the first
// fever's zoom-in starts from the same view as every later one.
constexpr float kStartFieldOfView = 50;

// The camera advances towards its follow object, and tap rays start from the
// scene's main camera: both must be this rig.
void checkFollowCamera(Scene& scene, const TapController& hero, Findings& out) {
  const CameraFollow* follow = hero.mainCamera.get();
  if (!follow) return;
  const GameObject& rig = follow->gameObject();
  const GameObject* target = follow->followObject.get();
  if (target && target != &hero.gameObject())
    out.add(rig, "CameraFollow.followObject is " + quoted(*target) + ", not the hero " +
                     quoted(hero.gameObject()));
  const Camera* camera = rig.getComponent<Camera>();
  if (!camera) return;  // the loader refuses this; nothing more to read
  const Camera* main = Camera::main(scene);
  if (!rig.compareTag("MainCamera"))
    out.add(rig,
            "the follow camera is not tagged 'MainCamera' (taps cast from the camera "
            "tagged so)");
  else if (main != camera && main)
    out.add(rig, "the scene's main camera is " + quoted(main->gameObject()) +
                     ", not the follow camera: taps would cast from it");
  if (camera->fieldOfView() != kStartFieldOfView)
    out.add(rig, "Camera.fieldOfView is " + number(camera->fieldOfView()) +
                     " (a level starts at 50, where the fever zoom-out returns)");
}

// The afterimage copies are children of the manager's object, placed in world
// space when used: under the hero they would move with it.
void checkTrail(const TapController& hero, Findings& out) {
  const Trail_manager* trail = hero.hologramTrail.get();
  if (!trail) return;
  const GameObject& m = trail->gameObject();
  if (&m == &hero.gameObject() || isUnder(m, hero.gameObject()))
    out.add(m, "Trail_manager is on or under the hero: its afterimages would move with it");
  if (m.childCount() > 0)
    out.add(m, "Trail_manager's object has children (" + quoted(*m.child(0)) +
                   "): it holds only the afterimages it makes");
}

// The panel switching of the level's end presumes the play panel shown and
// the result panels hidden when the level starts.
void checkHud(const UiManager& hud, const TapController& hero, Findings& out) {
  const GameObject& h = hud.gameObject();
  if (const TapController* player = hud.player.get(); player && player != &hero)
    out.add(h, "UiManager.player is the TapController on " + quoted(player->gameObject()) +
                   ", not the hero's");
  if (const GameObject* main = hud.mainPanel.get(); main && !main->activeInHierarchy())
    out.add(h, "UiManager.mainPanel " + quoted(*main) + " is hidden at the start");
  const std::pair<const char*, const GameObject*> results[] = {
      {"winPanel", hud.winPanel.get()},
      {"losePanel", hud.losePanel.get()},
      {"outOfMovePanel", hud.outOfMovePanel.get()}};
  for (const auto& [name, panel] : results)
    if (panel && panel->activeInHierarchy())
      out.add(h,
              std::string("UiManager.") + name + " " + quoted(*panel) + " is shown at the start");
  if (const TweenPreset* fever = hud.feverPanel.get())
    for (const char* id : {contract::kFeverPreset, contract::kNormalPreset})
      if (!hasPreset(fever->gameObject(), id))
        out.add(h, "UiManager.feverPanel " + quoted(fever->gameObject()) +
                       " has no preset tween '" + id + "'");
}

void checkDoor(const GameManager& registry, Findings& out) {
  // The door may be left empty; one that is set opens by its "Open".
  if (const TweenPreset* door = registry.door.get();
      door && !hasPreset(door->gameObject(), contract::kOpenPreset))
    out.add(registry.gameObject(), "GameManager.door " + quoted(door->gameObject()) +
                                       " has no preset tween '" + contract::kOpenPreset + "'");
}

}  // namespace

void checkWiring(Scene& scene, const TapController& hero, const UiManager* hud,
                 const GameManager* registry, Findings& out) {
  checkFollowCamera(scene, hero, out);
  checkTrail(hero, out);
  if (hud) checkHud(*hud, hero, out);
  if (registry) checkDoor(*registry, out);
}

}  // namespace dc
