// The first minute's hand: on level 1, until the player has won it once, a
// hand moves from the hero to the first enemy and taps there, over and over,
// until the attempt's first tap.
//
// "Won once" is level 1's stored best stars above 0, so no key of its own is
// kept and resetting the progress brings the hand back. Visual only: it moves
// a HUD object on unscaled time and writes no trace line.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;

class FirstMinuteHand : public Component {
 public:
  Ref<GameObject> hand;  // a HUD object directly under the canvas, its pivot at the fingertip
  float period = 1.8f;   // seconds of one move and tap

  static void declareFields(FieldList<FirstMinuteHand>& f);
  std::string validateFields() const;

  void start() override;
  void update() override;

  bool showing() const { return showing_; }

 private:
  bool showing_ = false;
  float elapsed_ = 0;
};

}  // namespace dc
