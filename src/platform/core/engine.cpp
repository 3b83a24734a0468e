#include "platform/core/engine.h"

#include <utility>

#include "platform/animation/animator_cache.h"
#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/core/builtin_components.h"
#include "platform/core/scene.h"
#include "platform/core/scene_system.h"
#include "platform/level/level_loader.h"
#include "platform/navigation/navmesh_cache.h"
#include "platform/render_data/model.h"
#include "platform/storage/analytics.h"
#include "platform/storage/settings.h"
#include "platform/time/sequence.h"
#include "platform/time/sequence_frames.h"
#include "platform/time/time.h"
#include "platform/time/tween.h"

namespace dc {

namespace {
// More fixed steps than this in one frame means the frame was capped anyway;
// dropping the rest keeps a slow machine from spiralling.
constexpr int kMaxStepsPerFrame = 64;
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), log_(trace_) {
  Time::reset(&trace_);
  log_.setEcho(config_.echoLog);
  random_.setSeed(config_.seed);
  settings_ = std::make_unique<Settings>(config_.dataDir, log_, trace_);
  analytics_ = std::make_unique<Analytics>(config_.dataDir, log_, trace_);
  audio_ = std::make_unique<Audio>(log_, trace_, *settings_);
  haptics_ = std::make_unique<Haptics>(log_, trace_, *settings_);
  templates_ = std::make_unique<TemplateCache>(*this);
  models_ = std::make_unique<ModelCache>(config_.assetsDir);
  navMeshes_ = std::make_unique<NavMeshCache>();
  sequenceFrames_ = std::make_unique<SequenceFrames>();
  animators_ = std::make_unique<AnimatorCache>();
  registerBuiltinComponents(components_);
}

Engine::~Engine() {
  // Scenes first: their components may still log or trace as they go.
  pendingScene_.reset();
  scene_.reset();
  Time::reset(nullptr);
}

bool Engine::readBuildList(std::string* error) {
  return dc::readBuildList(config_.assetsDir, buildList_, error);
}

int Engine::activeBuildIndex() const {
  return scene_ ? scene_->buildIndex() : -1;
}

int64_t Engine::frame() const {
  return Time::frameCount();
}

void Engine::loadScene(int buildIndex) {
  pendingLoad_ = buildIndex;
  // A paused engine loads nothing; whoever leaves the scene has left the pause.
  paused_ = false;
}

bool Engine::loadSceneNow(const std::filesystem::path& file, int buildIndex, std::string* error) {
  auto scene = LevelLoader::loadScene(*this, file, buildIndex, error);
  if (!scene) return false;
  pendingScene_ = std::move(scene);
  return true;
}

bool Engine::loadSceneNow(const ParsedScene& parsed, int buildIndex, std::string* error) {
  auto scene = LevelLoader::buildScene(*this, parsed, buildIndex, error);
  if (!scene) return false;
  pendingScene_ = std::move(scene);
  return true;
}

Scene& Engine::startEmptyScene(int buildIndex, std::string name) {
  unloadScene();
  startScene(std::make_unique<Scene>(*this, buildIndex, std::move(name)));
  return *scene_;
}

void Engine::addSystemFactory(std::string service, SystemFactory factory) {
  services_.push_back({std::move(service), std::move(factory)});
}

bool Engine::installs(std::string_view service) const {
  for (const Service& s : services_)
    if (s.name == service) return true;
  return false;
}

void Engine::unloadScene() {
  scene_.reset();
  physicsAccumulator_ = 0;
}

void Engine::startScene(std::unique_ptr<Scene> scene) {
  paused_ = false;
  scene_ = std::move(scene);
  for (const Service& service : services_)
    if (auto system = service.make(*scene_)) scene_->addSystem(std::move(system));
  trace_.scene(scene_->buildIndex());
  scene_->awakeAll();
  scene_->startAll();
}

void Engine::runFrame(double unscaledSeconds) {
  // Decided once, at the frame's start: a resume pressed during a paused
  // frame lets the next frame run, as a pause pressed during play stops it.
  if (paused_ && scene_) {
    Time::beginPausedFrame(unscaledSeconds);
    trace_.setClock(Time::frameCount(), Time::clock(), Time::unscaledClock());
    input_.beginFrame();
    for (auto& s : scene_->systems()) s->frameInput();
    return;
  }
  Time::beginFrame(unscaledSeconds);
  trace_.setClock(Time::frameCount(), Time::clock(), Time::unscaledClock());
  // Only a load asked for before this frame happens in it: one asked by a HUD
  // button in this frame's input waits for the next, or the press that asked
  // would reach the new scene as its first tap.
  const std::optional<int> requested = std::exchange(pendingLoad_, std::nullopt);

  // 1. input
  input_.beginFrame();
  if (scene_)
    for (auto& s : scene_->systems()) s->frameInput();

  // 2. the scene load asked for in the previous frame
  if (requested) {
    const int index = *requested;
    std::string error;
    std::unique_ptr<Scene> next;
    if (index >= 0 && size_t(index) < buildList_.size())
      next = LevelLoader::loadScene(*this, buildList_[size_t(index)], index, &error);
    else
      error = "no scene at build index " + std::to_string(index);
    // A refused file keeps the scene that is playing: better a game that
    // stays on its panel than a black screen.
    if (next) {
      pendingScene_ = std::move(next);
    } else {
      loadError_ = error;
      log_.line("scene load refused: " + error);
    }
  }
  if (pendingScene_) {
    unloadScene();
    startScene(std::move(pendingScene_));
  }
  Scene* scene = scene_.get();
  if (!scene) {
    if (afterFrame) afterFrame();
    return;
  }

  // 3. per-frame steps
  scene->update();

  // 4. physics at the fixed step, each step's contacts delivered before the next
  physicsAccumulator_ += Time::scaledDelta();
  const double step = Time::fixedDeltaExact();
  if (step > 1e-6) {
    int steps = 0;
    while (physicsAccumulator_ + Time::kTolerance >= step && steps < kMaxStepsPerFrame) {
      scene->fixedStep(step);
      scene->deliverContacts();
      physicsAccumulator_ -= step;
      ++steps;
    }
    if (steps == kMaxStepsPerFrame) physicsAccumulator_ = 0;
  }

  // 5. tweens, 6. sequences
  scene->tweens().update();
  scene->sequences().resumeDue();
  for (auto& s : scene->systems()) s->frameEnd();

  // 7. free what was destroyed
  scene->freeDestroyed();
  if (afterFrame) afterFrame();
}

}  // namespace dc
