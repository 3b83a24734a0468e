#include "app/solve_run.h"

#include <cstdlib>

#include "app/solve_candidates.h"
#include "hud/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/storage/analytics.h"
#include "platform/time/time.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"
#include "setup/game_setup.h"
#include "setup/session.h"

namespace dc {

namespace {

// Longer than any wait of the game between two taps, and than the ending's
// 6.2 s plus its slow motion: a run that goes past it is stuck.
constexpr double kMaxWaitSeconds = 30;

// The store starts empty for every run, as `dashcut sim`'s scratch folder
// does: a win stored by the previous run would change the next one's level
// numbers.
void emptyDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
}

// The worker's folder is the search's own, made by the search: nobody else
// can be on it, so it needs neither a lock nor a temporary folder.
EngineConfig solveConfig(const SolveLevel& level, const std::filesystem::path& dataDir) {
  EngineConfig config;
  config.assetsDir = level.assetsDir;
  config.dataDir = dataDir;
  config.seed = level.seed;
  config.screen = level.screen;
  config.echoLog = false;
  return config;
}

bool shown(const Ref<GameObject>& panel) {
  const GameObject* o = panel.get();
  return o && o->activeInHierarchy();
}

bool insideScreen(Vec2 p, Vec2 screen) {
  return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y;
}

InputEntry worldTap(int64_t frame, Vec3 world) {
  InputEntry e;
  e.type = InputEntry::Type::TapWorld;
  e.frame = frame;
  e.world = world;
  return e;
}

}  // namespace

const char* runEndName(RunEnd end) {
  switch (end) {
    case RunEnd::Ready:
      return "ready";
    case RunEnd::Cleared:
      return "cleared";
    case RunEnd::Won:
      return "won";
    case RunEnd::Failed:
      return "failed";
    case RunEnd::Unplayable:
      return "unplayable";
    case RunEnd::Stuck:
      return "stuck";
  }
  return "?";
}

namespace {

std::filesystem::path ramDiskOrTemp() {
  std::error_code ec;
  return std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "";
}

}  // namespace

SolveScratch::SolveScratch(int count) : root_("dashcut-solve", ramDiskOrTemp()) {
  for (int i = 0; i < count; ++i) dirs_.push_back(root_.path() / ("worker" + std::to_string(i)));
}

SolveEngine::SolveEngine(const SolveLevel& level, const std::filesystem::path& dataDir)
    : level_(level) {
  emptyDataDir(dataDir);
  // Attempts are never drawn; the final replay, in an engine of its own, is
  // played as a drawn game plays.
  EngineConfig config = solveConfig(level, dataDir);
  config.drawn = false;
  session_ = std::make_unique<GameSession>(std::move(config));
  session_->readBuildList(&error_);
}

SolveEngine::~SolveEngine() = default;

Engine& SolveEngine::engine() {
  return session_->engine();
}

bool SolveEngine::ready(std::string* error) const {
  if (error_.empty()) return true;
  *error = error_;
  return false;
}

bool SolveEngine::loadLevel(std::string* error) {
  Engine& e = engine();
  if (!parsed_) parsed_ = LevelLoader::readScene(e, level_.sceneFile, error);
  return parsed_ && e.loadSceneNow(parsed_, level_.buildIndex, error);
}

LevelRun::LevelRun(SolveEngine& engine)
    : solve_(engine), engine_(engine.engine()), level_(engine.level()) {}

bool LevelRun::load(std::string* error) {
  if (!solve_.ready(error)) return false;
  // What a new engine starts with. An attempt refused in its tap's frame
  // leaves the finger down, and the next attempt's first press would not
  // begin. The store keeps "CurrentLevel" from the last attempt, which only
  // the loader scene reads, and never a win: the solver's attempts stop at
  // the clear. The outbox would only grow.
  engine_.input() = Input{};
  engine_.random().setSeed(level_.seed);
  Time::reset(&engine_.trace());
  std::error_code ec;
  std::filesystem::remove(engine_.analytics().outbox(), ec);
  if (!solve_.loadLevel(error)) return false;
  runFrame();
  if (!hero()) {
    *error = level_.sceneFile.string() + ": the level has no hero (no TapController)";
    return false;
  }
  return true;
}

TapController* LevelRun::hero() const {
  return TapController::instance.get();
}

void LevelRun::runFrame() {
  for (InputPlayer& p : players_)
    p.prepareFrame(next_, Time::unscaledClock(), level_.dt, engine_.input());
  engine_.runFrame(level_.dt);
  ++next_;
}

bool LevelRun::dashOver() const {
  return !dashStart_ || Time::clock() - *dashStart_ + Time::kTolerance >= dashLength_;
}

// The attempt's outcome once it is settled, whatever comes next.
std::optional<RunEnd> LevelRun::decided() const {
  TapController* h = hero();
  const UiManager* ui = UiManager::instance.get();
  if (!h || !ui) return RunEnd::Failed;
  if (shown(ui->losePanel) || !h->canWin) return RunEnd::Failed;
  if (shown(ui->winPanel)) return RunEnd::Won;
  // Play stops 0.2 s after the last cut; from then on no contact counts, so
  // nothing can take the win away.
  if (h->allEnemies.empty() && !h->canPlay) return RunEnd::Cleared;
  return std::nullopt;
}

RunEnd LevelRun::runUntilReady() {
  const int64_t limit = next_ + int64_t(kMaxWaitSeconds / level_.dt);
  while (next_ < limit) {
    if (auto end = decided()) return *end;
    TapController* h = hero();
    if (h->canPlay && dashOver() && !h->allEnemies.empty()) return RunEnd::Ready;
    runFrame();
  }
  return RunEnd::Stuck;
}

bool LevelRun::onScreen(Vec3 world) const {
  const auto screen = worldToScreenPoint(engine_, world);
  return screen && insideScreen(*screen, level_.screen);
}

RunEnd LevelRun::tap(Vec3 world) {
  TapController* h = hero();
  if (!h || !onScreen(world)) return RunEnd::Unplayable;
  const int32_t moves = h->moves;
  const GameObject* marker = h->tempIndicator.get();
  InputScript script;
  script.entries.push_back(worldTap(next_, world));
  taps_.push_back(script.entries.back());
  InputPlayer& player = players_.emplace_back(std::move(script));
  Engine& engine = engine_;
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  runFrame();
  h = hero();
  if (!h) return RunEnd::Failed;
  // A tap that spends no move, or one that misses the ground, never helps.
  if (h->moves == moves || h->tempIndicator.get() == marker) return RunEnd::Unplayable;
  dashStart_ = Time::clock();
  dashLength_ = Time::exact(h->dashSpeed);
  return RunEnd::Ready;
}

LevelState LevelRun::state() const {
  LevelState s;
  const TapController* h = hero();
  if (!h) return s;
  s.hero = h->gameObject().position();
  s.turns = h->turns;
  s.enemiesCut = h->enemyKilled;
  for (const Ref<GameObject>& e : h->allEnemies)
    if (const GameObject* root = e.get()) s.enemies.push_back(root->position());
  for (const auto& o : engine_.scene()->objects())
    if (o->alive() && o->activeInHierarchy() &&
        (o->compareTag(contract::kBarrelTag) || o->compareTag(contract::kObstacleTag)))
      s.hazards.push_back(o->position());
  return s;
}

PlanResult playPlan(SolveEngine& engine, const std::vector<Vec3>& plan) {
  PlanResult r;
  LevelRun run(engine);
  if (!run.load(&r.error)) {
    r.end = RunEnd::Failed;
    return r;
  }
  r.end = run.runUntilReady();
  for (size_t i = 0; i < plan.size() && r.end == RunEnd::Ready; ++i) {
    r.end = run.tap(plan[i]);
    if (r.end == RunEnd::Ready) r.end = run.runUntilReady();
    // A clear before the plan's last tap: the taps after it would only fail.
    if (r.end == RunEnd::Cleared && i + 1 < plan.size()) r.end = RunEnd::Unplayable;
  }
  r.state = run.state();
  if (r.end == RunEnd::Ready)
    for (const Vec3& world : candidateTaps(r.state)) r.next.push_back({world, run.onScreen(world)});
  r.taps = run.taps();
  r.lastFrame = run.nextFrame() - 1;
  return r;
}

bool replayWins(const SolveLevel& level, const std::string& scriptText,
                const std::filesystem::path& dataDir, int64_t* winFrame, std::string* why) {
  InputScript script;
  if (!parseInputScript(scriptText, "solution", script, why)) return false;
  emptyDataDir(dataDir);
  GameSession session(solveConfig(level, dataDir));
  Engine& engine = session.engine();
  engine.trace().capture();
  if (!session.readBuildList(why) || !engine.loadSceneNow(level.sceneFile, level.buildIndex, why))
    return false;
  InputPlayer player(std::move(script));
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  player.hudToScreen = [&engine](const std::string& path) { return hudScreenPoint(engine, path); };
  std::string skipped;
  player.warn = [&skipped](const std::string& text) { skipped = "; " + text; };

  const int64_t lastTap = script.entries.empty() ? 0 : script.entries.back().frame.value_or(0);
  const int64_t limit = lastTap + int64_t(kMaxWaitSeconds / level.dt);
  const std::string& trace = engine.trace().captured();
  // The trace writes an event's name as a JSON string.
  const std::string failed = std::string("\"") + contract::kLevelFailEvent + "\"";
  const std::string complete = std::string("\"") + contract::kLevelCompleteEvent + "\"";
  bool completed = false;
  for (int64_t frame = 1; frame <= limit; ++frame) {
    const size_t seen = trace.size();
    const double dt = player.prepareFrame(frame, Time::unscaledClock(), level.dt, engine.input());
    engine.runFrame(dt);
    if (trace.find(failed, seen) != std::string::npos) {
      *why = "the replay fails the level in frame " + std::to_string(frame) + skipped;
      return false;
    }
    completed = completed || trace.find(complete, seen) != std::string::npos;
    const UiManager* ui = UiManager::instance.get();
    if (completed && ui && shown(ui->winPanel)) {
      *winFrame = frame;
      return true;
    }
  }
  *why = "the replay shows no win panel within " + std::to_string(limit) + " frames" + skipped;
  return false;
}

}  // namespace dc
