// The HUD of a level scene: the level label, the move, enemy and coin
// counters, the combo meter's parts and the four panels (in play, win, lose,
// out of moves).
//
// It writes its counters when the level starts and when the hero's
// controller says something changed; nothing refreshes them per frame. The
// clear and failure sequences switch the panels and write the coin label
// directly. The win and lose panels' buttons call `Continue` and `Retry`.
#pragma once

#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/time/tween.h"

namespace dc {

class GameObject;
class HudImage;
class TapController;
class TextLabel;
class TweenPreset;

class UiManager : public Component {
 public:
  static inline thread_local Ref<UiManager> instance;

  Ref<GameObject> winPanel;
  Ref<GameObject> losePanel;
  Ref<GameObject> tutorial;  // level data only
  Ref<TextLabel> turnCounter;
  Ref<GameObject> comboMeter;  // level data only
  Ref<HudImage> comboFill;
  Ref<TextLabel> comboText;
  Ref<GameObject> feverText;  // level data only
  int32_t value = 0;          // level data only
  Ref<TextLabel> levelText;
  int32_t currentLevel = 0;     // the stored level, read when the level starts
  Ref<TweenPreset> feverPanel;  // presets "Fever" and "Normal"
  Ref<GameObject> outOfMovePanel;
  Ref<GameObject> mainPanel;
  Ref<TextLabel> enemyCounterText;
  Ref<TextLabel> coinText;

 private:
  TweenId fillValue;  // the running drain of the combo meter
  int32_t totalTurns = 0;
  int32_t totalEnemy = 0;
  Voice feverLoop;  // the loop under fever, stopped when it ends

 public:
  Ref<TapController> player;

  static void declareFields(FieldList<UiManager>& f);

  void awake() override;
  void start() override;

  // The move counter: moves spent / moves allowed.
  void updateTurns();
  // The enemy counter: enemies cut / enemies listed at the start.
  void UpdateEnemyCounter();
  // Ends the attempt on the HUD side: a failure event, then the lose panel.
  void GameOver();
  // Button operations: the level scene after this one, or this one again.
  void Continue();
  void Retry();

  // The combo meter, after every cut: adds `amount` to the fill (held in
  // [0, 1]), shows the multiplier during fever, pops the label and restarts
  // the drain to empty over the hero's `fillTimer` seconds.
  void updateCombo(float amount);
  // Starts fever when the meter is at 0.9 or more (every such call zooms in
  // again; there is no test whether fever is already on).
  void FeverMode();

 private:
  void ComboTimer();
  // The drain's completion: fever off, whether or not it was on.
  void FeverEnd();
  void PopComboText();
};

}  // namespace dc
