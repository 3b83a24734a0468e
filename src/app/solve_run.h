// One attempt at a level for the solver, played headless the way `dashcut
// sim` plays it: the same engine settings, and every tap a world point sent
// through an InputPlayer and the main camera, so what the solver finds is
// what a replay of its input file does.
//
// Taps go in at the first moment the hero can take one: play allowed and the
// previous dash over. A plan is therefore a list of world points; the frames
// follow from the simulation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/scratch_dir.h"
#include "platform/base/math.h"
#include "platform/level/level_loader.h"

namespace dc {

class GameSession;
class Engine;
class TapController;

// What is played: the level and the run settings `dashcut sim` defaults to.
struct SolveLevel {
  std::filesystem::path assetsDir;
  std::filesystem::path sceneFile;  // as `Engine::loadSceneNow` takes it
  int buildIndex = 1;
  uint64_t seed = 1;
  double dt = 1.0 / 60;
  Vec2 screen{1080, 1920};
};

// The level when the hero can take its next tap.
struct LevelState {
  Vec3 hero{0};
  std::vector<Vec3> enemies;  // standing enemy roots, in the hero's list order
  std::vector<Vec3> hazards;  // barrels and obstacles still in play
  int32_t turns = 0;          // moves left
  int32_t enemiesCut = 0;
};

enum class RunEnd {
  Ready,       // the hero can take the next tap
  Cleared,     // every enemy is down and play has stopped with the win still open: it will come
  Won,         // the win panel shows (and no lose panel)
  Failed,      // a hazard, the out-of-moves path or the lose panel
  Unplayable,  // the tap was off the screen, not taken, or started no dash
  Stuck,       // nothing of the above within the frame limit
};

const char* runEndName(RunEnd end);

// A settings and event store folder for each worker's runs, removed with the
// object. Every run writes the store as the level starts, and the store syncs
// each write to disk: on a RAM disk, where there is one, that costs nothing.
class SolveScratch {
 public:
  explicit SolveScratch(int count);

  bool made() const { return root_.made(); }
  const std::filesystem::path& operator[](size_t i) const { return dirs_[i]; }

 private:
  ScratchDir root_;
  std::vector<std::filesystem::path> dirs_;
};

// A worker's engine, set up for the game once and kept from attempt to
// attempt: from the second attempt on, the level is built from the file read
// by the first, its models come from the engine's cache instead of being
// parsed again and its navmesh is the one baked the first time.
class SolveEngine {
 public:
  // `dataDir` holds the attempts' settings and events.
  SolveEngine(const SolveLevel& level, const std::filesystem::path& dataDir);
  ~SolveEngine();
  SolveEngine(const SolveEngine&) = delete;
  SolveEngine& operator=(const SolveEngine&) = delete;

  Engine& engine();
  const SolveLevel& level() const { return level_; }
  // False when the build list does not read.
  bool ready(std::string* error) const;
  // Puts the level's start in the engine for its next frame, as
  // Engine::loadSceneNow does from the file; false with the message in `error`.
  bool loadLevel(std::string* error);

 private:
  SolveLevel level_;
  ParsedScene parsed_;
  std::unique_ptr<GameSession> session_;
  std::string error_;
};

class LevelRun {
 public:
  explicit LevelRun(SolveEngine& engine);
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  // Starts the attempt as a fresh `dashcut sim` starts: the clock at frame 0,
  // the random numbers from the seed, the level loaded and its first frame
  // played. False with the message in `error`.
  bool load(std::string* error);
  // Runs frames until the hero can take a tap or the attempt is decided.
  RunEnd runUntilReady();
  // Taps `world` in the next frame and runs that frame. Ready when the dash
  // has started (the caller then runs until ready again).
  RunEnd tap(Vec3 world);
  // Whether a finger could tap `world` now: the main camera shows it.
  bool onScreen(Vec3 world) const;

  LevelState state() const;
  // The frame the next `runFrame` plays (the first frame is 1).
  int64_t nextFrame() const { return next_; }
  // The taps played so far, as input entries keyed by frame.
  const std::vector<InputEntry>& taps() const { return taps_; }

 private:
  void runFrame();
  std::optional<RunEnd> decided() const;
  bool dashOver() const;
  TapController* hero() const;

  SolveEngine& solve_;
  Engine& engine_;
  const SolveLevel& level_;
  std::vector<InputPlayer> players_;  // one per tap, each feeding its own press and release
  std::vector<InputEntry> taps_;
  int64_t next_ = 1;
  std::optional<double> dashStart_;  // scaled clock of the last dash's first frame
  double dashLength_ = 0;
};

// A candidate for the tap after a plan, and whether the screen showed it at
// that moment. A plan grown by an unseen point is refused at that tap, in
// the very state its parent ended in: it need not be played to know.
struct NextTap {
  Vec3 world{0};
  bool onScreen = false;
};

// Plays `plan` from the level's start; stops at the next moment the hero can
// take a tap after the last one, or when the attempt is decided (a clear
// counts as decided: the win follows by the game's rules, and the caller
// replays it to the panel).
struct PlanResult {
  RunEnd end = RunEnd::Stuck;
  LevelState state;
  std::vector<InputEntry> taps;
  int64_t lastFrame = 0;      // the last frame played
  std::vector<NextTap> next;  // when Ready: candidateTaps(state), in their order
  std::string error;          // the level did not load
};
PlanResult playPlan(SolveEngine& engine, const std::vector<Vec3>& plan);

// Replays an input file's text through the parser and one InputPlayer, frame
// by frame as `dashcut sim` does; true when the level's completion event comes
// and the win panel shows with no failure on the way. `winFrame` is the frame
// of the completion.
bool replayWins(const SolveLevel& level, const std::string& scriptText,
                const std::filesystem::path& dataDir, int64_t* winFrame, std::string* why);

}  // namespace dc
