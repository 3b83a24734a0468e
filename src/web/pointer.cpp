#include "web/pointer.h"

#include <emscripten/html5.h>

#include "platform/core/input.h"
#include "web/audio_web.h"
#include "web/canvas.h"

namespace dc::web {

namespace {

constexpr const char* kCanvas = "#canvas";

Pointer& pointerOf(void* user) {
  return *static_cast<Pointer*>(user);
}

using TouchStep = void (Pointer::*)(int, Vec2);

// Hands each changed touch of the event to `step`.
EM_BOOL forChangedTouches(const EmscriptenTouchEvent* e, void* user, TouchStep step) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged)
      (pointerOf(user).*step)(int(t.identifier), Vec2(float(t.targetX), float(t.targetY)));
  }
  return EM_TRUE;
}

EM_BOOL onTouchStart(int, const EmscriptenTouchEvent* e, void* user) {
  return forChangedTouches(e, user, &Pointer::touchDown);
}
EM_BOOL onTouchMove(int, const EmscriptenTouchEvent* e, void* user) {
  return forChangedTouches(e, user, &Pointer::touchMove);
}
// A touch's end, not its start, is the gesture the browser lets sound start
// from (the page's first tap is the first chance).
EM_BOOL onTouchEnd(int, const EmscriptenTouchEvent* e, void* user) {
  resumeAudio();
  return forChangedTouches(e, user, &Pointer::touchUp);
}

Vec2 mousePoint(const EmscriptenMouseEvent* e) {
  return Vec2(float(e->targetX), float(e->targetY));
}

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != 0) return EM_FALSE;
  resumeAudio();
  pointerOf(user).mouseDown(mousePoint(e));
  return EM_TRUE;
}
EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void* user) {
  pointerOf(user).mouseMove(mousePoint(e));
  return EM_FALSE;
}
// Heard on the window; the canvas fills the page from its top-left corner,
// so the page's coordinates are the canvas's.
EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != 0) return EM_FALSE;
  pointerOf(user).mouseUp(Vec2(float(e->clientX), float(e->clientY)));
  return EM_TRUE;
}

// Installs the callbacks for `pointer`, or removes them when it is null.
void listen(Pointer* pointer) {
  auto handler = [pointer](auto callback) { return pointer ? callback : nullptr; };
  emscripten_set_touchstart_callback(kCanvas, pointer, EM_TRUE, handler(onTouchStart));
  emscripten_set_touchmove_callback(kCanvas, pointer, EM_TRUE, handler(onTouchMove));
  emscripten_set_touchend_callback(kCanvas, pointer, EM_TRUE, handler(onTouchEnd));
  emscripten_set_touchcancel_callback(kCanvas, pointer, EM_TRUE, handler(onTouchEnd));
  emscripten_set_mousedown_callback(kCanvas, pointer, EM_TRUE, handler(onMouseDown));
  emscripten_set_mousemove_callback(kCanvas, pointer, EM_TRUE, handler(onMouseMove));
  // A drag that leaves the canvas still ends where the button comes up.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, pointer, EM_TRUE,
                                  handler(onMouseUp));
}

}  // namespace

Pointer::Pointer(Input& input, const Canvas& canvas) : input_(input), canvas_(canvas) {
  listen(this);
}

Pointer::~Pointer() {
  listen(nullptr);
}

Vec2 Pointer::toPixels(Vec2 css) const {
  return css * canvas_.pixelsPerCss();
}

void Pointer::touchDown(int id, Vec2 css) {
  if (finger_ || mouseHeld_) return;
  finger_ = id;
  input_.pushPointerMove(toPixels(css));
  input_.pushPointerDown(toPixels(css));
}

void Pointer::touchMove(int id, Vec2 css) {
  if (finger_ == id) input_.pushPointerMove(toPixels(css));
}

void Pointer::touchUp(int id, Vec2 css) {
  if (finger_ != id) return;
  finger_.reset();
  input_.pushPointerUp(toPixels(css));
}

void Pointer::mouseDown(Vec2 css) {
  if (finger_ || mouseHeld_) return;
  mouseHeld_ = true;
  input_.pushPointerMove(toPixels(css));
  input_.pushPointerDown(toPixels(css));
}

void Pointer::mouseMove(Vec2 css) {
  if (!finger_) input_.pushPointerMove(toPixels(css));
}

void Pointer::mouseUp(Vec2 css) {
  if (!mouseHeld_) return;
  mouseHeld_ = false;
  input_.pushPointerUp(toPixels(css));
}

}  // namespace dc::web
