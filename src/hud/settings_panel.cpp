/*
 * Shows the stored switches as text and flips them in the settings store. The labels are rebuilt
 * from the store after each flip, so no copy of a choice is held here. Open and Close trade places
 * with the pause panel, and the confirm panel stands between AskReset and the clearing in
 * ConfirmReset.
 */
#include "hud/settings_panel.h"

#include <string>

#include "hud/pause_menu.h"
#include "hud/player_options.h"
#include "hud/progression.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/text_label.h"
#include "platform/storage/settings.h"

namespace dc {

void SettingsPanel::declareFields(FieldList<SettingsPanel>& f) {
  f.add("panel", &SettingsPanel::panel);
  f.add("soundText", &SettingsPanel::soundText);
  f.add("hapticsText", &SettingsPanel::hapticsText);
  f.add("confirmPanel", &SettingsPanel::confirmPanel);
  f.operation("Open", &SettingsPanel::Open);
  f.operation("Close", &SettingsPanel::Close);
  f.operation("ToggleSound", &SettingsPanel::ToggleSound);
  f.operation("ToggleHaptics", &SettingsPanel::ToggleHaptics);
  f.operation("AskReset", &SettingsPanel::AskReset);
  f.operation("CancelReset", &SettingsPanel::CancelReset);
  f.operation("ConfirmReset", &SettingsPanel::ConfirmReset);
}

void SettingsPanel::awake() {
  instance = this;
}

void SettingsPanel::Open() {
  refresh();
  // The settings open without a PauseMenu too.
  if (PauseMenu* pause = PauseMenu::instance.get()) pause->showPanel(false);
  confirmPanel->setActive(false);
  panel->setActive(true);
}

void SettingsPanel::Close() {
  // Without this test, a Close with the panel already hidden would bring up the pause panel over a
  // game in play.
  if (!panel->activeSelf()) return;
  confirmPanel->setActive(false);
  panel->setActive(false);
  if (PauseMenu* pause = PauseMenu::instance.get()) pause->showPanel(true);
}

void SettingsPanel::ToggleSound() {
  // An absent key reads as on, so the first press stores 0.
  storeOption(engine().settings(), kSoundKey, !storedOption(engine().settings(), kSoundKey));
  refresh();
}

void SettingsPanel::ToggleHaptics() {
  storeOption(engine().settings(), kHapticsKey, !storedOption(engine().settings(), kHapticsKey));
  refresh();
}

void SettingsPanel::AskReset() {
  confirmPanel->setActive(true);
}

void SettingsPanel::CancelReset() {
  confirmPanel->setActive(false);
}

void SettingsPanel::ConfirmReset() {
  // Cleared before the load, so the level that starts finds no stored values and reads the
  // defaults.
  clearStoredGame(engine().settings());
  engine().loadScene(kFirstLevelScene);
}

void SettingsPanel::refresh() {
  Settings& store = engine().settings();
  auto onOff = [&store](std::string_view key) {
    return std::string(storedOption(store, key) ? "ON" : "OFF");
  };
  soundText->setText("SOUND: " + onOff(kSoundKey));
  hapticsText->setText("HAPTICS: " + onOff(kHapticsKey));
}

}  // namespace dc
