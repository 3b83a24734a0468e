/*
 * Ties component classes to the names level files use, in one call that setUpGame makes before it
 * installs the engine's services. The string is the key, not the class name, so renaming a class
 * is free while changing a string also means changing the level files that hold it. DemoDirector
 * and Showcase are added by setUpGame itself, after this call.
 */
#include "setup/game_registry.h"

#include "camera/camera_follow.h"
#include "camera/camera_look_at.h"
#include "camera/follow_player.h"
#include "camera/shake_on_key.h"
#include "camera/virtual_camera_shake.h"
#include "effects/cash_generator.h"
#include "effects/collect_anim.h"
#include "effects/cut_slash.h"
#include "effects/defeat_sink.h"
#include "effects/move_control.h"
#include "effects/path_creator.h"
#include "effects/rotate.h"
#include "effects/trail_control.h"
#include "effects/trail_manager.h"
#include "hud/analytics_script.h"
#include "hud/count_pulse.h"
#include "hud/first_minute.h"
#include "hud/last_move.h"
#include "hud/level_select.h"
#include "hud/load_level.h"
#include "hud/pause_menu.h"
#include "hud/settings_panel.h"
#include "hud/ui_manager.h"
#include "hud/win_summary.h"
#include "platform/core/fields.h"
#include "platform/physics/physics_setup.h"
#include "play/enemy.h"
#include "play/game_manager.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

void registerGameComponents(ComponentRegistry& registry) {
  // A tap lands where a ray through the physics world meets the ground.
  registry.add<TapController>("TapController", kPhysicsService);
  // Entries with no second argument ask for no service here; a component that starts casting rays
  // through the physics world needs kPhysicsService, as TapController has.
  registry.add<GameManager>("GameManager");
  registry.add<Enemy>("Enemy");
  // The name is a constant of the contract namespace rather than a literal, so it is changed there
  // and not on this line.
  registry.add<UiManager>(contract::kHudComponent);
  registry.add<LoadLevel>("LoadLevel");
  registry.add<AnalyticsScript>("AnalyticsScript");
  registry.add<CameraFollow>("CameraFollow");
  registry.add<Trail_manager>("Trail_manager");
  registry.add<Trail_control>("Trail_control");
  registry.add<VirtualCameraShake>("VirtualCameraShake");
  registry.add<CameraLookAt>("CameraLookAt");
  // The capital L is part of the key: a level file has to spell the name exactly this way.
  registry.add<FollowPLayer>("FollowPLayer");
  registry.add<ShakeOnKey>("ShakeOnKey");
  // The path follows the pointer by rays through the physics world.
  registry.add<PathCreator>("PathCreator", kPhysicsService);
  registry.add<Rotate>("Rotate");
  registry.add<Move_control>("Move_control");
  registry.add<CashGenerator>("CashGenerator");
  registry.add<CollectAnim>("CollectAnim");
  registry.add<CountPulse>("CountPulse");
  registry.add<WinSummary>("WinSummary");
  registry.add<PauseMenu>("PauseMenu");
  registry.add<SettingsPanel>("SettingsPanel");
  registry.add<LevelSelect>("LevelSelect");
  registry.add<LastMoveWarning>("LastMoveWarning");
  registry.add<FirstMinuteHand>("FirstMinuteHand");
  registry.add<CutSlash>("CutSlash");
  registry.add<DefeatSink>("DefeatSink");
}

}  // namespace dc
