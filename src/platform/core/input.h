// Player input as the game reads it, one frame at a time.
//
// The window (or the headless runner's input script) feeds raw events with
// `push*` between frames; `beginFrame()` turns them into this frame's state.
// Screen points are in pixels with the origin at the top-left corner.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace dc {

enum class Key { A, Space, Left, Right, Up, Down, W, S, D, Escape, Count };

class Input {
 public:
  // --- for the game
  // The primary pointer went down in this frame (a new touch, a left click).
  bool pressBegan() const { return pressBegan_; }
  bool pressHeld() const { return held_; }
  bool pressEnded() const { return pressEnded_; }
  Vec2 pointerPosition() const { return pointer_; }
  bool keyDown(Key k) const { return keysDown_[int(k)]; }
  bool keyUp(Key k) const { return keysUp_[int(k)]; }
  bool key(Key k) const { return keysHeld_[int(k)]; }
  // "Horizontal" and "Vertical", in [-1, 1]: the arrow keys and WASD, or
  // values set directly; any other name reads 0.
  float axis(std::string_view name) const;
  // Takes this frame's press away from everything that reads it later in the
  // frame: a HUD control that swallows its press leaves no tap for the game.
  void consumePress() { pressBegan_ = false; }

  // --- for the window and the runner
  void pushPointerMove(Vec2 p);
  void pushPointerDown(Vec2 p);
  void pushPointerUp(Vec2 p);
  void pushKey(Key k, bool down);
  // Holds an axis at a value (from an input script) until set again.
  void setAxis(std::string_view name, float value);
  // Applies the events pushed since the last frame.
  void beginFrame();

 private:
  struct Event {
    enum Type { Move, Down, Up, KeyDown, KeyUp } type;
    Vec2 p{0};
    Key key = Key::A;
  };
  std::vector<Event> events_;
  bool pressBegan_ = false, pressEnded_ = false, held_ = false;
  Vec2 pointer_{0};
  bool keysDown_[int(Key::Count)] = {};
  bool keysUp_[int(Key::Count)] = {};
  bool keysHeld_[int(Key::Count)] = {};
  float horizontal_ = 0, vertical_ = 0;
};

}  // namespace dc
