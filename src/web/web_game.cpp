/*
 * Builds the game for the page and then runs it one animation frame at a time. The canvas is
 * measured first, because the GL context and the engine's configuration both start from its
 * pixels; the first scene, the renderer and the pointer follow, and a failed step ends the making
 * with a null result. Each frame hands a changed canvas to the engine before stepping it, then
 * draws whether or not the engine moved. The test hook's queries divide by the canvas's ratio to
 * answer in CSS pixels.
 */
#include "web/web_game.h"

#include <emscripten.h>

#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/base/locale_grouping.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "setup/game_setup.h"
#include "setup/session.h"
#include "web/audio_web.h"
#include "web/canvas.h"
#include "web/gl_context.h"
#include "web/pointer.h"

namespace dc::web {

namespace {

// Where the page puts the packed assets and mounts the browser's storage.
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kDataDir = "/data";
constexpr double kTestFrame = 1.0 / 60.0;

double nowSeconds() {
  return emscripten_get_now() / 1000.0;
}

}  // namespace

WebGame::WebGame() = default;
// Members go in reverse order of declaration: the pointer removes its listeners while the session
// and canvas it refers to still exist, and the GL context goes last, after the renderer and its
// target.
WebGame::~WebGame() = default;

Engine& WebGame::engine() {
  return session_->engine();
}

std::unique_ptr<WebGame> WebGame::create(const WebOptions& options, std::string* error) {
  std::unique_ptr<WebGame> game(new WebGame);
  game->options_ = options;
  game->canvas_ = std::make_unique<Canvas>();
  game->canvas_->follow();
  const Vec2 size = game->canvas_->pixels();
  // GLFW sizes the canvas for its window: the size the canvas has already.
  game->context_ = GlContext::create(int(size.x), int(size.y), error);
  if (!game->context_) return nullptr;

  EngineConfig config;
  config.assetsDir = kAssetsDir;
  config.dataDir = kDataDir;
  config.screen = game->canvas_->pixels();
  config.safeArea = game->canvas_->safeArea();
  config.echoLog = true;
  config.digitGrouping = digitGroupingFor(options.locale);
  game->session_ = std::make_unique<GameSession>(config);
  GameSession& session = *game->session_;
  Engine& engine = session.engine();
  if (options.testMode) engine.trace().capture();
  // Emscripten's OpenAL on Web Audio; a page without it plays silent.
  engine.audio().openOutput();
  followVisibility();
  engine.haptics().setSink([](std::span<const int32_t> pattern) { vibrate(pattern); });
  // The loader, build index 0, opens the level the player reached.
  if (!session.readBuildList(error) || engine.buildList().empty() ||
      !session.openBuildIndex(0, error)) {
    // A list that reads well but is empty leaves no reason behind, so one is given here.
    if (error->empty()) *error = "the build list names no scene";
    return nullptr;
  }
  game->renderer_ = Renderer::create(
      config.assetsDir, [&engine](const std::string& t) { engine.log().line(t); }, error);
  if (!game->renderer_) return nullptr;
  game->renderer_->settings().worldPixelCap = options.worldPixels;
  game->target_ = std::make_unique<gl::RenderTarget>();
  game->pointer_ = std::make_unique<Pointer>(engine.input(), *game->canvas_);
  // The clock starts after the loading above, so the first step does not count it.
  game->lastSeconds_ = nowSeconds();
  return game;
}

void WebGame::frame() {
  // The HUD lays itself out again for the new size or safe area.
  if (canvas_->follow()) {
    engine().setScreenSize(canvas_->pixels());
    engine().setSafeArea(canvas_->safeArea());
  }

  const double now = nowSeconds();
  // With a hold of 120, engine frames run while the count is below 120.
  const bool held = holdAfter_ && engine().frame() >= *holdAfter_;
  if (!held) engine().runFrame(options_.testMode ? kTestFrame : now - lastSeconds_);
  // Kept current while held too, or the first step after a hold would span all of it.
  lastSeconds_ = now;

  renderer_->present(engine().scene(), *target_, int(canvas_->pixels().x),
                     int(canvas_->pixels().y));
}

std::optional<Vec2> WebGame::worldToCss(Vec3 world) {
  const auto p = worldToScreenPoint(engine(), world);
  if (!p) return std::nullopt;
  // At a ratio of 3, pixel (300, 600) becomes (100, 200).
  return *p / canvas_->pixelsPerCss();
}

std::optional<ScreenRect> WebGame::hudRectCss(std::string_view path) {
  const GameObject* object = engine().scene() ? engine().scene()->find(path) : nullptr;
  if (!object) return std::nullopt;
  const auto r = hudScreenRect(*object);
  if (!r) return std::nullopt;
  return ScreenRect{r->min / canvas_->pixelsPerCss(), r->max / canvas_->pixelsPerCss()};
}

}  // namespace dc::web
