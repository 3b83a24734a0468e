/*
 * Fills the panel from the stored stars and coins each time it opens, and swaps it with the panel
 * it was opened from. Close undoes that swap. Whether a level may be chosen is worked out from the
 * settings by levelOpen, both for the display and again at the press.
 */
#include "hud/level_select.h"

#include "hud/pause_menu.h"
#include "hud/progress.h"
#include "hud/progression.h"
#include "hud/ui_manager.h"
#include "platform/base/number_format.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"

namespace dc {

namespace {

constexpr int kLevels = kLastLevelScene - kFirstLevelScene + 1;
constexpr Color kEarnedStar{1, 0.82f, 0.2f, 1};
constexpr Color kMissingStar{0.22f, 0.25f, 0.32f, 1};
constexpr Color kOpenLevel{0.12f, 0.3f, 0.5f, 1};
constexpr Color kLockedLevel{0.16f, 0.17f, 0.2f, 1};

}  // namespace

bool levelOpen(Settings& settings, int buildIndex) {
  if (!isLevelScene(buildIndex)) return false;
  // The first level is settled before the lookup, so the level before is always a level scene too.
  return buildIndex == kFirstLevelScene || storedStars(settings, buildIndex - 1) > 0;
}

void LevelSelect::declareFields(FieldList<LevelSelect>& f) {
  f.add("panel", &LevelSelect::panel);
  f.add("walletText", &LevelSelect::walletText);
  f.add("levels", &LevelSelect::levels);
  f.add("stars", &LevelSelect::stars);
  f.add("locks", &LevelSelect::locks);
  f.operation("Open", &LevelSelect::Open);
  f.operation("Close", &LevelSelect::Close);
  f.operation("Level1", &LevelSelect::Level1);
  f.operation("Level2", &LevelSelect::Level2);
  f.operation("Level3", &LevelSelect::Level3);
  f.operation("Level4", &LevelSelect::Level4);
  f.operation("Level5", &LevelSelect::Level5);
}

std::string LevelSelect::validateFields() const {
  const std::string count = std::to_string(kLevels);
  if (levels.size() != size_t(kLevels)) return "field 'levels': must list " + count + " objects";
  if (locks.size() != size_t(kLevels)) return "field 'locks': must list " + count + " objects";
  // Open indexes all three lists without a bounds check and relies on these sizes.
  if (stars.size() != size_t(kLevels * kMaxStars))
    return "field 'stars': must list " + std::to_string(kLevels * kMaxStars) +
           " images, three per level";
  return {};
}

void LevelSelect::awake() {
  instance = this;
}

void LevelSelect::Open() {
  Settings& settings = engine().settings();
  walletText->setText(formatN0(storedCoins(settings), engine().config().digitGrouping));
  for (int i = 0; i < kLevels; ++i) {
    const int scene = kFirstLevelScene + i;
    const bool open = levelOpen(settings, scene);
    if (GameObject* lock = locks[size_t(i)].get()) lock->setActive(!open);
    if (GameObject* button = levels[size_t(i)].get())
      if (auto* image = button->getComponent<HudImage>())
        image->color = open ? kOpenLevel : kLockedLevel;
    const int32_t best = storedStars(settings, scene);
    // Stars lie in one flat list: the second star of the third level is at 2 * 3 + 1 = 7. A locked
    // level hides its stars.
    for (int s = 0; s < kMaxStars; ++s)
      if (GameObject* star = stars[size_t(i * kMaxStars + s)].get()) {
        if (auto* image = star->getComponent<HudImage>())
          image->color = s < best ? kEarnedStar : kMissingStar;
        star->setActive(open);
      }
  }
  // It takes the place of the panel it was opened from, the pause's or the win's.
  if (PauseMenu* pause = PauseMenu::instance.get()) pause->showPanel(false);
  if (UiManager* ui = UiManager::instance.get())
    if (GameObject* win = ui->winPanel.get(); win && win->activeSelf()) {
      // Remembered only if it was showing, so Close never brings up a win panel that was not
      // there. A second Open finds it hidden and leaves the handle alone.
      covered_ = win;
      win->setActive(false);
    }
  panel->setActive(true);
}

void LevelSelect::Close() {
  // PauseMenu::Resume calls this whether or not the panel is open; when it is not, nothing may
  // change.
  if (!panel->activeSelf()) return;
  panel->setActive(false);
  if (GameObject* covered = covered_.get()) covered->setActive(true);
  covered_ = {};
  // Acts only while the engine is paused, so after opening from the win panel in unpaused play it
  // does nothing.
  if (PauseMenu* pause = PauseMenu::instance.get()) pause->showPanel(true);
}

void LevelSelect::choose(int buildIndex) {
  // A locked level's button stays active and still gets here, so the lock is enforced at this
  // point.
  if (!levelOpen(engine().settings(), buildIndex)) return;
  engine().loadScene(buildIndex);
}

}  // namespace dc
