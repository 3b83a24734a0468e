/*
 * Turns queued pointer and key events into one frame's state: began and ended flags last a single
 * frame, while held flags, pointer position and set axis values carry over. Pushes only queue;
 * readers see them once beginFrame has replayed the queue in arrival order.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace dc {

float Input::axis(std::string_view name) const {
  // Two keys for one direction count once and opposite directions cancel: Left with A gives -1,
  // adding D gives 0.
  auto keys = [this](Key neg1, Key neg2, Key pos1, Key pos2) {
    float v = 0;
    if (key(neg1) || key(neg2)) v -= 1;
    if (key(pos1) || key(pos2)) v += 1;
    return v;
  };
  if (name == "Horizontal")
    return std::clamp(horizontal_ + keys(Key::Left, Key::A, Key::Right, Key::D), -1.0f, 1.0f);
  if (name == "Vertical")
    return std::clamp(vertical_ + keys(Key::Down, Key::S, Key::Up, Key::W), -1.0f, 1.0f);
  return 0;
}

void Input::pushPointerMove(Vec2 p) {
  events_.push_back({Event::Move, p});
}
void Input::pushPointerDown(Vec2 p) {
  events_.push_back({Event::Down, p});
}
void Input::pushPointerUp(Vec2 p) {
  events_.push_back({Event::Up, p});
}
void Input::pushKey(Key k, bool down) {
  events_.push_back({down ? Event::KeyDown : Event::KeyUp, Vec2{0}, k});
}

// Takes effect at once, without waiting for beginFrame; other names are ignored.
void Input::setAxis(std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  if (name == "Horizontal") horizontal_ = value;
  if (name == "Vertical") vertical_ = value;
}

void Input::beginFrame() {
  pressBegan_ = pressEnded_ = false;
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
  // A down and up in one batch set both pressBegan_ and pressEnded_ and leave held_ false, so a
  // quick tap still registers.
  for (const Event& e : events_) {
    switch (e.type) {
      case Event::Move:
        pointer_ = e.p;
        break;
      case Event::Down:
        pointer_ = e.p;
        if (!held_) pressBegan_ = true;
        held_ = true;
        break;
      case Event::Up:
        pointer_ = e.p;
        if (held_) pressEnded_ = true;
        held_ = false;
        break;
      case Event::KeyDown:
        // A repeated down for a held key raises no new edge.
        if (!keysHeld_[int(e.key)]) keysDown_[int(e.key)] = true;
        keysHeld_[int(e.key)] = true;
        break;
      case Event::KeyUp:
        if (keysHeld_[int(e.key)]) keysUp_[int(e.key)] = true;
        keysHeld_[int(e.key)] = false;
        break;
    }
  }
  events_.clear();
}

}  // namespace dc
