#include "app/demo_play.h"

#include <algorithm>
#include <cstdio>

#include "app/demo_progress.h"
#include "hud/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/time/time.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"
#include "setup/game_setup.h"

namespace dc {

namespace {

// A requested scene starts in the frame after the request: a scene that has
// not started within this long never will (its file was refused).
constexpr double kSceneStartSeconds = 5;
// A level's ending takes under 8 s after the last cut: one still undecided
// this long after its script's last entry is stuck.
constexpr double kPastLastEntrySeconds = 30;
// For the progress bar: the last dash, the slow motion and the 6.2 s of the
// ending, from the last entry to the win panel.
constexpr double kEndingSeconds = 7.5;
// The win panel shows this long before the Continue tap, as a player would
// look at it first.
constexpr double kReadPanelSeconds = 0.5;

bool shown(const Ref<GameObject>& panel) {
  const GameObject* o = panel.get();
  return o && o->activeInHierarchy();
}

// Both panels can show in one attempt; the win, stored as it shows, counts.
std::optional<LevelResult> resultShown(const UiManager& ui) {
  if (shown(ui.winPanel)) return LevelResult::Won;
  if (shown(ui.losePanel)) return LevelResult::Lost;
  return std::nullopt;
}

// When the script's last entry applies, in seconds from its first frame.
double lastEntrySeconds(const InputScript& script, double dt) {
  double last = 0;
  for (const InputEntry& e : script.entries) {
    double at = e.frame ? double(*e.frame - 1) * dt : e.t;
    if (e.type == InputEntry::Type::Hold) at += e.value;
    last = std::max(last, at);
  }
  return last;
}

// The button on the panel that a player taps to go on: the one bound to the
// HUD's Continue, found by its binding rather than by its name.
const Button* continueButton(const GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  if (const Button* b = object.getComponent<Button>())
    if (b->enabled() && b->interactable && b->component == contract::kHudComponent &&
        b->operation == contract::kContinueOperation)
      return b;
  for (size_t i = 0; i < object.childCount(); ++i)
    if (const Button* b = continueButton(*object.child(i))) return b;
  return nullptr;
}

}  // namespace

ShiftedInput::ShiftedInput(Engine& engine, InputScript script, int64_t firstFrame, double startTime,
                           std::function<void(const std::string&)> warn)
    : engine_(engine), player_(std::move(script)), firstFrame_(firstFrame), startTime_(startTime) {
  player_.warn = std::move(warn);
  player_.worldToScreen = [this](Vec3 p) { return worldToScreenPoint(engine_, p); };
  player_.hudToScreen = [this](const std::string& path) { return hudScreenPoint(engine_, path); };
}

double ShiftedInput::prepareFrame(int64_t frame, double startTime, double dt) {
  return player_.prepareFrame(frame - firstFrame_ + 1, startTime - startTime_, dt, engine_.input());
}

DemoPlayer::DemoPlayer(Engine& engine, ProgressBar& bar) : engine_(engine), bar_(bar) {}

void DemoPlayer::warn(const std::string& text) {
  bar_.clear();
  std::fprintf(stderr, "dashcut demo: %s\n", text.c_str());
}

void DemoPlayer::runFrame() {
  ++frame_;
  frameStart_ = Time::unscaledClock();
  const double dt = input_ ? input_->prepareFrame(frame_, frameStart_, kFrameTime) : kFrameTime;
  engine_.runFrame(dt);
}

bool DemoPlayer::waitForLevel(int level, std::string* error) {
  const double until = Time::unscaledClock() + kSceneStartSeconds;
  while (engine_.activeBuildIndex() != level) {
    if (Time::unscaledClock() >= until) {
      *error = "level " + std::to_string(level) + " did not start";
      if (!engine_.loadError().empty())
        *error += ": " + engine_.loadError();
      else if (engine_.scene())
        *error += " (build index " + std::to_string(engine_.activeBuildIndex()) + " is playing)";
      return false;
    }
    runFrame();
  }
  return true;
}

bool DemoPlayer::playLevel(InputScript script, LevelReport& report, std::string* error) {
  const int level = engine_.activeBuildIndex();
  const std::string name = "level " + std::to_string(level);
  TapController* hero = TapController::instance.get();
  if (!hero || !UiManager::instance.get()) {
    *error = name + " has no hero or no HUD to play";
    return false;
  }
  // The scene started inside the frame just played, after that frame's input
  // was taken: the script's first frame is that one, and an entry due in it
  // comes in the next, the first that the level's input reaches.
  const double start = frameStart_;
  const double expected = lastEntrySeconds(script, kFrameTime) + kEndingSeconds;
  const double limit = lastEntrySeconds(script, kFrameTime) + kPastLastEntrySeconds;
  input_.emplace(engine_, std::move(script), frame_, start,
                 [this](const std::string& text) { warn(text); });
  report = LevelReport{};
  report.level = level;
  report.start(*hero);
  for (;;) {
    hero = TapController::instance.get();
    const UiManager* ui = UiManager::instance.get();
    if (engine_.activeBuildIndex() != level || !hero || !ui) {
      *error = name + " ended without a result panel";
      return false;
    }
    report.observe(*hero);
    report.seconds = Time::unscaledClock() - start;
    if (const auto result = resultShown(*ui)) {
      report.result = *result;
      break;
    }
    if (report.seconds >= limit) break;
    bar_.draw(level, report.seconds / expected, report.seconds);
    runFrame();
  }
  bar_.clear();
  return true;
}

bool DemoPlayer::continueTo(int next, std::string* error) {
  const double readUntil = Time::unscaledClock() + kReadPanelSeconds;
  while (Time::unscaledClock() + Time::kTolerance < readUntil) runFrame();

  const UiManager* ui = UiManager::instance.get();
  const GameObject* panel = ui ? ui->winPanel.get() : nullptr;
  const Button* button = panel ? continueButton(*panel) : nullptr;
  if (!button) {
    *error = "level " + std::to_string(engine_.activeBuildIndex()) +
             ": the win panel has no Continue button to tap";
    return false;
  }
  InputEntry tap;
  tap.type = InputEntry::Type::TapHud;
  tap.frame = 1;
  tap.name = button->gameObject().path();
  InputScript script;
  script.entries.push_back(tap);
  input_.emplace(engine_, std::move(script), frame_ + 1, Time::unscaledClock(),
                 [this](const std::string& text) { warn(text); });
  return waitForLevel(next, error);
}

}  // namespace dc
