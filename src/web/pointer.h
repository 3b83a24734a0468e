// Taps and clicks on the canvas as the engine's pointer. Taps come from the
// browser's touch events: emscripten's GLFW reports a touch as a mouse press
// at the position of the previous one. The first finger down is the pointer
// until it lifts; other fingers are ignored, as on the desktop a second
// button is. Handled events are not passed on, so the page neither scrolls,
// zooms nor selects, and no mouse event is made up from a touch.
#pragma once

#include <optional>

#include "platform/base/math.h"

namespace dc {
class Input;
}

namespace dc::web {

class Canvas;

class Pointer {
 public:
  Pointer(Input& input, const Canvas& canvas);
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // --- for the event callbacks: points in CSS pixels of the canvas
  void touchDown(int id, Vec2 css);
  void touchMove(int id, Vec2 css);
  void touchUp(int id, Vec2 css);
  void mouseDown(Vec2 css);
  void mouseMove(Vec2 css);
  void mouseUp(Vec2 css);

 private:
  Vec2 toPixels(Vec2 css) const;

  Input& input_;
  const Canvas& canvas_;
  std::optional<int> finger_;
  bool mouseHeld_ = false;
};

}  // namespace dc::web
