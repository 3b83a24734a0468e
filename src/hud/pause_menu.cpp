#include "hud/pause_menu.h"

#include "hud/level_select.h"
#include "hud/settings_panel.h"
#include "hud/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

void PauseMenu::declareFields(FieldList<PauseMenu>& f) {
  f.add("pausePanel", &PauseMenu::pausePanel);
  f.operation("Pause", &PauseMenu::Pause);
  f.operation("Resume", &PauseMenu::Resume);
  f.operation("Retry", &PauseMenu::Retry);
  f.operation("Levels", &PauseMenu::Levels);
  f.operation("Settings", &PauseMenu::Settings);
}

void PauseMenu::awake() {
  instance = this;
}

bool PauseMenu::available() const {
  const UiManager* ui = UiManager::instance.get();
  if (!ui) return false;
  // The play's HUD goes with either result panel, and the level select
  // opened from the win panel shows none of them.
  const GameObject* main = ui->mainPanel.get();
  const GameObject* win = ui->winPanel.get();
  const GameObject* lose = ui->losePanel.get();
  return main && main->activeSelf() && !(win && win->activeSelf()) && !(lose && lose->activeSelf());
}

void PauseMenu::Pause() {
  if (engine().paused() || !available()) return;
  engine().setPaused(true);
  // As the result panels do, the panel takes the place of the play's HUD.
  if (GameObject* main = UiManager::instance->mainPanel.get()) main->setActive(false);
  pausePanel->setActive(true);
  engine().trace().line("pause").boolean("paused", true);
}

void PauseMenu::Resume() {
  if (!engine().paused()) return;
  if (SettingsPanel* settings = SettingsPanel::instance.get()) settings->Close();
  if (LevelSelect* levels = LevelSelect::instance.get()) levels->Close();
  pausePanel->setActive(false);
  if (UiManager* ui = UiManager::instance.get())
    if (GameObject* main = ui->mainPanel.get()) main->setActive(true);
  engine().setPaused(false);
  engine().trace().line("pause").boolean("paused", false);
}

void PauseMenu::Retry() {
  if (UiManager* ui = UiManager::instance.get()) ui->Retry();
}

// The panel opened takes the pause panel's place; closing it brings that back.
void PauseMenu::Levels() {
  if (LevelSelect* levels = LevelSelect::instance.get()) levels->Open();
}

void PauseMenu::Settings() {
  if (SettingsPanel* settings = SettingsPanel::instance.get()) settings->Open();
}

void PauseMenu::showPanel(bool shown) {
  if (engine().paused()) pausePanel->setActive(shown);
}

void PauseMenu::Toggle() {
  if (engine().paused())
    Resume();
  else
    Pause();
}

void PauseMenu::Hidden() {
  Pause();
}

}  // namespace dc
