// The pause: a button in the HUD's top band (and Escape in the window, the
// page being hidden or the phone's back gesture) stops the game's clock and
// shows a panel with Resume, Retry, Levels and Settings.
//
// Pausing stops the engine's frame stepping (Engine::setPaused), not the time
// scale: no game time, per-frame step, physics, tween or sequence runs while
// paused, and a slow motion under way goes on to its end after Resume. The HUD
// still takes presses, which is how the panel's buttons work. Not available
// once the win or lose panel shows. It sits beside UiManager on the HUD's
// object; every button that calls it swallows its press.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;

class PauseMenu : public Component {
 public:
  static inline thread_local Ref<PauseMenu> instance;

  Ref<GameObject> pausePanel;  // hidden until a pause

  static void declareFields(FieldList<PauseMenu>& f);

  void awake() override;

  // Whether a pause may start now: play under way, no result panel shown.
  bool available() const;
  void Pause();
  void Resume();
  // As the lose panel's Retry: the same scene again.
  void Retry();
  void Levels();
  void Settings();
  // Escape: pauses, or resumes a paused game.
  void Toggle();
  // The window minimised or the page hidden: a game in play pauses itself,
  // a paused one stays paused.
  void Hidden();
  // The settings and the level select cover the pause panel while they show.
  void showPanel(bool shown);
};

}  // namespace dc
