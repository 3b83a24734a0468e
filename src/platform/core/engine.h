// The engine: the services that outlive scenes, the active scene and the
// frame loop.
//
// One frame, in this order (game code and tests rely on it):
//   1. input is sampled, and the scene systems take it (HUD button presses);
//   2. a scene load asked for in the previous frame happens: the old scene goes
//      with its objects, sequences and tweens; the new scene's components all
//      register (awake), then each first-runs (start);
//   3. per-frame steps of active components in scene order (new components
//      first-run before their first step);
//   4. physics: scaled time accumulates; each fixed step that fits runs,
//      then the trigger contacts that step began are delivered;
//   5. tweens advance and run their callbacks;
//   6. sequences whose wait is over run their next step, then the scene
//      systems' frame end (poses, particles) reads the final transforms;
//   7. objects destroyed during the frame are freed.
//
// A paused engine runs only step 1 of each frame: the HUD still lays out,
// draws and takes its presses, while game time, per-frame steps, physics,
// tweens, sequences and scene loads wait (and `afterFrame` is not called, so
// a paused run traces no frames of its own). Pausing or resuming applies from
// the next frame; asking for a scene load resumes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/digit_grouping.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/base/random.h"
#include "platform/base/screen_insets.h"
#include "platform/base/trace.h"
#include "platform/core/fields.h"
#include "platform/core/input.h"

namespace dc {

class Analytics;
class AnimatorCache;
class Audio;
class Haptics;
class ModelCache;
class NavMeshCache;
class SequenceFrames;
class ParsedScene;
class Scene;
class SceneSystem;
class Settings;
class TemplateCache;

struct EngineConfig {
  std::filesystem::path assetsDir;
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  Vec2 screen{1080, 1920};
  ScreenInsets safeArea;
  bool echoLog = true;
  // The coin label's grouping: the player's locale in the window and the
  // phone's page, the invariant form everywhere else.
  DigitGrouping digitGrouping{};
  // False when nothing will ever draw this engine's frames (the solver's
  // attempts): work whose only reader is the renderer, such as the
  // afterimages' frozen poses, is then skipped. Play is the same either way.
  bool drawn = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Trace& trace() { return trace_; }
  Log& log() { return log_; }
  Settings& settings() { return *settings_; }
  Analytics& analytics() { return *analytics_; }
  // The output and vibration: silent and still until a program opens them.
  Audio& audio() { return *audio_; }
  Haptics& haptics() { return *haptics_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  ComponentRegistry& components() { return components_; }
  TemplateCache& templates() { return *templates_; }
  ModelCache& models() { return *models_; }
  NavMeshCache& navMeshes() { return *navMeshes_; }
  // Where the scenes' sequences keep their frames (sequence_frames.h).
  SequenceFrames& sequenceFrames() { return *sequenceFrames_; }
  AnimatorCache& animators() { return *animators_; }
  const EngineConfig& config() const { return config_; }
  Vec2 screenSize() const { return config_.screen; }
  void setScreenSize(Vec2 size) { config_.screen = size; }
  // As the platform reports them; the HUD makes sense of odd values.
  ScreenInsets safeArea() const { return config_.safeArea; }
  void setSafeArea(ScreenInsets insets) { config_.safeArea = insets; }

  // --- scene management
  // The scene files by build index (0 the loader, 1 to 5 the levels), read
  // from assets/build.json.
  const std::vector<std::string>& buildList() const { return buildList_; }
  bool readBuildList(std::string* error);
  // The scene that is playing; null before the first load or after a refused one.
  Scene* scene() const { return scene_.get(); }
  int activeBuildIndex() const;
  // Loads the scene at that build index at the start of the next frame.
  void loadScene(int buildIndex);
  // Loads a scene now (before the first frame, from the command line); a file
  // that breaks the level contract is refused with the message in `error`.
  bool loadSceneNow(const std::filesystem::path& file, int buildIndex, std::string* error);
  // The same from a file read before (LevelLoader::readScene), without reading it again.
  bool loadSceneNow(const ParsedScene& parsed, int buildIndex, std::string* error);
  // Starts an empty scene at once (tests, benchmarks): objects and components added
  // to it register as they come.
  Scene& startEmptyScene(int buildIndex = 1, std::string name = "empty");
  // The message of the last refused load (a requested scene that failed).
  const std::string& loadError() const { return loadError_; }

  // --- services: what every new scene gets (physics, navigation, HUD), each
  // under its name; installEngineServices (engine_services.h) installs them
  // all. Scenes make their systems in the order the services were installed,
  // and each frame phase runs them in that order.
  using SystemFactory = std::function<std::unique_ptr<SceneSystem>(Scene&)>;
  void addSystemFactory(std::string service, SystemFactory factory);
  // Whether a service of that name is installed: a level whose components
  // need one that is not is refused.
  bool installs(std::string_view service) const;

  // Runs one frame of `unscaledSeconds` (capped at 1/3 s).
  void runFrame(double unscaledSeconds);
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  int64_t frame() const;

  // Called at the end of every frame (the headless runner traces watched
  // poses there).
  std::function<void()> afterFrame;

 private:
  void startScene(std::unique_ptr<Scene> scene);
  void unloadScene();

  EngineConfig config_;
  Trace trace_;
  Log log_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Analytics> analytics_;
  // Before the scenes: a scene's audio stops its sounds as it goes.
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Haptics> haptics_;
  Random random_;
  Input input_;
  ComponentRegistry components_;
  std::unique_ptr<TemplateCache> templates_;
  // Engine-wide, not per scene: the scene being loaded has no services yet,
  // and every model it places must still be read only once.
  std::unique_ptr<ModelCache> models_;
  // Engine-wide for the same reason: a level started again bakes the ground
  // it baked before.
  std::unique_ptr<NavMeshCache> navMeshes_;
  std::unique_ptr<SequenceFrames> sequenceFrames_;
  std::unique_ptr<AnimatorCache> animators_;
  std::vector<std::string> buildList_;
  struct Service {
    std::string name;
    SystemFactory make;
  };
  std::vector<Service> services_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> pendingScene_;  // loaded, starts in the next frame
  std::optional<int> pendingLoad_;
  std::string loadError_;
  double physicsAccumulator_ = 0;
  bool paused_ = false;
};

}  // namespace dc
