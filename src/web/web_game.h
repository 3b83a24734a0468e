// The game in the page: one object that holds everything the browser's
// main loop needs between animation frames (the GL context, the engine, the
// renderer, the canvas and the pointer), owned by main for the page's life.
//
// A frame runs as the desktop window's does: the canvas follows the screen
// (the HUD lays itself out again for a new size or safe area), one engine frame at the
// real frame time (the engine caps it), then the scene is drawn into the
// renderer's framebuffer object and copied to the canvas (on a dense
// screen, with the world capped, straight onto the canvas). The browser
// presents it when the animation frame returns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/math.h"

namespace dc {

class Engine;
class GameSession;
struct ScreenRect;
class Renderer;
namespace gl {
class RenderTarget;
}

namespace web {

class Canvas;
class GlContext;
class Pointer;

struct WebOptions {
  // The page's test mode: frames of exactly 1/60 s, one per animation frame,
  // the trace kept in memory for the page's test hook.
  bool testMode = false;
  // The browser's language (navigator.language), whose grouping the coin
  // label takes; empty for the invariant form.
  std::string locale;
  // The most pixels the world is drawn at before it is stretched over the
  // canvas (0: every pixel); the HUD is always drawn at every pixel.
  int worldPixels = kWorldPixels;

  // A software renderer (a phone's browser without a GPU it trusts draws
  // WebGL on the CPU) spends about in proportion to the world's pixels, and
  // a phone at ratio 3 has nine times the pixels of one at ratio 1. Half a
  // million pixels is a little more than 390 x 844 at ratio 1, which is
  // drawn whole; capping lower gained nothing measurable at ratio 3, where
  // the canvas's own pixels (the stretch, the HUD, the browser's present)
  // are most of what is left, and the enemies' numbers read clearly at it.
  static constexpr int kWorldPixels = 500'000;
};

class WebGame {
 public:
  // Null, with the reason in `error`, when WebGL2 or the game's first scene
  // cannot be had.
  static std::unique_ptr<WebGame> create(const WebOptions& options, std::string* error);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // One animation frame.
  void frame();

  // --- for the test hook
  Engine& engine();
  // The screen point of a world point in CSS pixels of the canvas.
  std::optional<Vec2> worldToCss(Vec3 world);
  // The screen rectangle of the HUD object at `path`, in CSS pixels.
  std::optional<ScreenRect> hudRectCss(std::string_view path);
  // The test mode stops running engine frames once this many have run (it
  // keeps drawing), so a tap can land before a given frame; empty runs on.
  void holdAfter(std::optional<int64_t> frames) { holdAfter_ = frames; }

 private:
  WebGame();

  WebOptions options_;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<gl::RenderTarget> target_;
  std::unique_ptr<Pointer> pointer_;
  double lastSeconds_ = 0;
  std::optional<int64_t> holdAfter_;
};

}  // namespace web
}  // namespace dc
