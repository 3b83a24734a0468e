/*
 * Plays the game in a desktop window, from display check to exit status. runWindow() first takes
 * the steps whose failure means no window is possible, then opens the session, the scene and the
 * renderer, and loops: poll events, run a frame, present it. Callbacks fire during event handling
 * on the same thread and reach the engine through a Session held in the window's user pointer. The
 * order of setup is binding: GLFW's functions come before its init, and a current context before
 * the GL functions and the renderer.
 */
#include "app/window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/desktop_session.h"
#include "app/environment_locale.h"
#include "app/glfw_functions.h"
#include "hud/pause_menu.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/settings.h"
#include "render/gl_functions.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "setup/session.h"
#include "setup/showcase.h"

namespace dc {

namespace {

// The callbacks run only once a window is open, so after the functions loaded.
const Glfw& glfw() {
  return *glfwFunctions(nullptr);
}

// GLFW's library-wide state, held for the length of the run.
class GlfwLibrary {
 public:
  GlfwLibrary() : ok_(glfw().init() == GLFW_TRUE) {}
  ~GlfwLibrary() {
    if (ok_) glfw().terminate();
  }
  bool ok() const { return ok_; }

 private:
  // Remembered so that the destructor ends only a library that did start.
  bool ok_;
};

// Closes the window on every return path. The handle is declared after the GlfwLibrary in
// runWindow(), so the window goes first and the library is still running when destroyWindow() is
// called.
struct WindowDeleter {
  void operator()(GLFWwindow* w) const { glfw().destroyWindow(w); }
};
using WindowHandle = std::unique_ptr<GLFWwindow, WindowDeleter>;

// What the input callbacks reach through the window's user pointer.
struct Session {
  Engine* engine = nullptr;
  Vec2 pixelsPerPoint{1};  // framebuffer pixels per window coordinate
};

// GLFW reports the cursor in window coordinates while the engine works in framebuffer pixels. With
// a 720-wide window on a 1440-wide framebuffer the scale is 2, so x = 100 becomes 200.
Vec2 cursorPixels(GLFWwindow* w, const Session& s) {
  double x = 0, y = 0;
  glfw().getCursorPos(w, &x, &y);
  return Vec2(float(x), float(y)) * s.pixelsPerPoint;
}

// Valid only once runWindow() has set the user pointer; there is no null check.
Session& sessionOf(GLFWwindow* w) {
  return *static_cast<Session*>(glfw().getWindowUserPointer(w));
}

// GLFW passes no position with a button event, so the cursor is read here.
void onMouseButton(GLFWwindow* w, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  Session& s = sessionOf(w);
  const Vec2 p = cursorPixels(w, s);
  if (action == GLFW_PRESS) s.engine->input().pushPointerDown(p);
  if (action == GLFW_RELEASE) s.engine->input().pushPointerUp(p);
}

void onCursor(GLFWwindow* w, double x, double y) {
  Session& s = sessionOf(w);
  s.engine->input().pushPointerMove(Vec2(float(x), float(y)) * s.pixelsPerPoint);
}

// Repeats are dropped, so a held key gives one down and one up. A key outside the switch returns
// before the input sees it, which is why `k` is always set at the end.
void onKey(GLFWwindow* w, int key, int, int action, int) {
  if (action == GLFW_REPEAT) return;
  std::optional<Key> k;
  switch (key) {
    case GLFW_KEY_A:
      k = Key::A;
      break;
    case GLFW_KEY_SPACE:
      k = Key::Space;
      break;
    case GLFW_KEY_LEFT:
      k = Key::Left;
      break;
    case GLFW_KEY_RIGHT:
      k = Key::Right;
      break;
    case GLFW_KEY_UP:
      k = Key::Up;
      break;
    case GLFW_KEY_DOWN:
      k = Key::Down;
      break;
    case GLFW_KEY_W:
      k = Key::W;
      break;
    case GLFW_KEY_S:
      k = Key::S;
      break;
    case GLFW_KEY_D:
      k = Key::D;
      break;
    case GLFW_KEY_ESCAPE:
      k = Key::Escape;
      // Pausing is the HUD's; the key still reaches the game's input as any other.
      if (action == GLFW_PRESS)
        if (PauseMenu* pause = PauseMenu::instance.get()) pause->Toggle();
      break;
    default:
      return;
  }
  sessionOf(w).engine->input().pushKey(*k, action == GLFW_PRESS);
}

// A game the player stops looking at pauses itself; one already paused stays so.
void pauseWhenHidden() {
  if (PauseMenu* pause = PauseMenu::instance.get()) pause->Hidden();
}

// Only minimising is acted on; restoring the window does not resume the game.
void onIconify(GLFWwindow*, int iconified) {
  if (iconified) pauseWhenHidden();
}

void onFocus(GLFWwindow*, int focused) {
  if (!focused) pauseWhenHidden();
}

// A variable that is set but empty counts as absent: DISPLAY="" without WAYLAND_DISPLAY gives
// false.
bool displayPresent() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

std::optional<int> runWindow(const WindowOptions& o, std::string* noDisplay) {
  // GLFW cannot start without a display server; ask before it tries.
  if (!displayPresent()) {
    *noDisplay = "no display";
    return std::nullopt;
  }
  // Has to come before the GlfwLibrary, whose constructor already calls through the loaded
  // functions.
  if (!glfwFunctions(noDisplay)) return std::nullopt;
  GlfwLibrary library;
  if (!library.ok()) {
    *noDisplay = "the display cannot be opened";
    return std::nullopt;
  }
  // One game at a time on the player's folder (data_dir_lock.h): a second
  // launch says so before it opens a window.
  DesktopSession desktop(
      {.assets = o.assets, .dataDir = o.dataDir, .dataDirDefault = DataDirDefault::Player});
  if (!desktop.lockDataDir()) return desktop.fail();
  // Hints affect only windows created after them, so they precede createWindow(). A display that
  // cannot give a 3.3 core context then shows up as a null window.
  glfw().windowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfw().windowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfw().windowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfw().windowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfw().windowHint(GLFW_RESIZABLE, GLFW_TRUE);
  // A null monitor asks for an ordinary window. Fullscreen takes over the monitor's current mode
  // in place of the requested size, so the desktop's resolution is not switched.
  GLFWmonitor* monitor = o.fullscreen ? glfw().getPrimaryMonitor() : nullptr;
  int width = int(o.size.x), height = int(o.size.y);
  if (monitor)
    if (const GLFWvidmode* mode = glfw().getVideoMode(monitor))
      width = mode->width, height = mode->height;
  WindowHandle window(glfw().createWindow(width, height, "dashcut", monitor, nullptr));
  if (!window) {
    *noDisplay = "no OpenGL 3.3 window can be made on this display";
    return std::nullopt;
  }
  glfw().makeContextCurrent(window.get());
  // Makes swapBuffers() wait for the display's refresh, which paces the main loop. It acts on the
  // current context, so it follows makeContextCurrent().
  glfw().swapInterval(1);
  if (!gl::loadFunctions(noDisplay)) return std::nullopt;

  int fbWidth = 0, fbHeight = 0;
  glfw().getFramebufferSize(window.get(), &fbWidth, &fbHeight);
  if (!desktop.open({.screen = Vec2(float(fbWidth), float(fbHeight)),
                     .echoLog = true,
                     .locale = environmentNumericLocale()}))
    return desktop.fail();
  GameSession& game = desktop.session();
  Engine& engine = game.engine();
  std::string error;
  // From here on a failure returns status 1 and not an empty result, so the caller does not fall
  // back to headless play.
  if (!game.readBuildList(&error)) {
    std::fprintf(stderr, "dashcut: %s\n", error.c_str());
    return 1;
  }
  // Applied before the scene opens, so whatever reads the settings while it loads sees these
  // values.
  for (auto& [key, value] : o.set) engine.settings().setInt(key, value);
  // The player hears the game; with no output the game goes on silent.
  engine.audio().openOutput();
  if (!game.openScene(o.scene, std::nullopt, &error)) {
    std::fprintf(stderr, "dashcut: %s\n", error.c_str());
    return 1;
  }
  auto renderer = Renderer::create(
      desktop.assetsDir(), [&engine](const std::string& t) { engine.log().line(t); }, &error);
  if (!renderer) {
    std::fprintf(stderr, "dashcut: %s\n", error.c_str());
    return 1;
  }

  Session session;
  session.engine = &engine;
  // Set before the callbacks are installed, because the mouse and key callbacks dereference it at
  // once.
  glfw().setWindowUserPointer(window.get(), &session);
  glfw().setMouseButtonCallback(window.get(), onMouseButton);
  glfw().setCursorPosCallback(window.get(), onCursor);
  glfw().setKeyCallback(window.get(), onKey);
  glfw().setWindowIconifyCallback(window.get(), onIconify);
  glfw().setWindowFocusCallback(window.get(), onFocus);

  // Declared after the window, as the renderer is, so both are destroyed while the window's
  // context still exists.
  gl::RenderTarget target;
  // Taken after all loading, so the first frame's time step does not include it.
  double last = glfw().getTime();
  while (!glfw().windowShouldClose(window.get())) {
    glfw().pollEvents();
    int w = 0, h = 0, pw = 0, ph = 0;
    glfw().getFramebufferSize(window.get(), &w, &h);
    glfw().getWindowSize(window.get(), &pw, &ph);
    if (w < 1 || h < 1) {  // minimised: nothing to draw, time still runs
      // The timeout keeps a minimised window from spinning. `last` is not moved, so the first
      // frame after three seconds minimised is handed about three seconds.
      glfw().waitEventsTimeout(0.1);
      continue;
    }
    // Worked out again each pass, since a resize or a move to another monitor can change it; a
    // window side of 0 gives 1 instead of a division by zero.
    session.pixelsPerPoint =
        Vec2(pw > 0 ? float(w) / float(pw) : 1, ph > 0 ? float(h) / float(ph) : 1);
    // The HUD lays itself out again for the new size.
    if (engine.screenSize() != Vec2(float(w), float(h)))
      engine.setScreenSize(Vec2(float(w), float(h)));

    const double now = glfw().getTime();
    engine.runFrame(now - last);
    last = now;

    renderer->present(engine.scene(), target, w, h);
    glfw().swapBuffers(window.get());
  }
  engine.trace().close();
  return 0;
}

}  // namespace dc
