// The settings panel: Sound and Haptics switches, stored the moment they
// flip, and "Reset progress", which asks first ("Reset all progress?") and
// then forgets everything the game stores and opens level 1.
//
// It sits beside UiManager on the HUD's object; the pause panel opens it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
class TextLabel;

class SettingsPanel : public Component {
 public:
  static inline thread_local Ref<SettingsPanel> instance;

  Ref<GameObject> panel;
  Ref<TextLabel> soundText;    // "SOUND: ON" / "SOUND: OFF"
  Ref<TextLabel> hapticsText;  // "HAPTICS: ON" / "HAPTICS: OFF"
  Ref<GameObject> confirmPanel;

  static void declareFields(FieldList<SettingsPanel>& f);

  void awake() override;

  void Open();
  void Close();
  void ToggleSound();
  void ToggleHaptics();
  void AskReset();
  void CancelReset();
  void ConfirmReset();

 private:
  void refresh();
};

}  // namespace dc
