// The demo's frame loop: the engine's scenes played at a fixed frame time,
// a level with its input script, the win panel's Continue tap, the waits for
// a scene to start.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/demo_report.h"
#include "app/input_script.h"

namespace dc {

class Engine;
class ProgressBar;

// An input script whose frames and times count from one frame of the run
// (its first frame is 1, starting at time 0) instead of from the run's start.
class ShiftedInput {
 public:
  ShiftedInput(Engine& engine, InputScript script, int64_t firstFrame, double startTime,
               std::function<void(const std::string&)> warn);
  // As InputPlayer::prepareFrame, with the run's frame and time.
  double prepareFrame(int64_t frame, double startTime, double dt);

 private:
  Engine& engine_;
  InputPlayer player_;
  int64_t firstFrame_;
  double startTime_;
};

class DemoPlayer {
 public:
  static constexpr double kFrameTime = 1.0 / 60;

  DemoPlayer(Engine& engine, ProgressBar& bar);

  // Runs frames until the scene with build index `level` has started. False
  // with the message in `error` when it has not within a few seconds.
  bool waitForLevel(int level, std::string* error);
  // Plays the level that has just started, its script starting with it,
  // until the win or the lose panel shows or the time is up. False with the
  // message in `error` when the scene is no playable level.
  bool playLevel(InputScript script, LevelReport& report, std::string* error);
  // From the win panel: a moment to read it, then a tap on its Continue
  // button and the frames until level `next` has started.
  bool continueTo(int next, std::string* error);

 private:
  void runFrame();
  void warn(const std::string& text);

  Engine& engine_;
  ProgressBar& bar_;
  int64_t frame_ = 0;      // the last frame played
  double frameStart_ = 0;  // unscaled time at which it started
  std::optional<ShiftedInput> input_;
};

}  // namespace dc
