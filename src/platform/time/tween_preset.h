// A tween set up in level data and played by id (a door that opens, a sword
// stroke, a panel that pulses).
//
// Fields:
//   id        the name game code restarts it by ("Open", "Cut")
//   kind      "move" (world position), "localMove", "localRotate" (`to` in
//             Euler degrees, turning the shorter way), "scale" (local scale)
//             or "uniformScale" (`to.x` on all three axes)
//   to        the end value
//   relative  `to` is added to the start value
//   duration, delay  seconds of scaled time
//   ease      an ease name as ease.h spells it ("OutQuad", the default)
//   autoPlay  play when the object first runs
//
// A preset reads its start value once: when its component first runs, or at
// its first restart if that comes earlier. Every play starts over from that
// value (the object jumps back to it), so a restarted door opens again from
// closed. Start values, delays and ends then follow the tween rules of tween.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/time/tween.h"

namespace dc {

class TweenPreset : public Component {
 public:
  std::string id;
  std::string kind = "move";
  Vec3 to{0};
  bool relative = false;
  float duration = 1;
  std::string ease = "OutQuad";
  float delay = 0;
  bool autoPlay = false;

  static void declareFields(FieldList<TweenPreset>& f);
  // Refuses an unknown kind or ease name.
  std::string validateFields();

  // Plays from the start value, stopping its own earlier play where it is.
  void restart();
  // Restarts every preset with that id on `object` (its own components only;
  // the same id elsewhere is left alone) and writes one "preset" trace line.
  // False, with a debug log line and no trace line, when it has none.
  static bool restartById(GameObject& object, std::string_view id);

  void start() override;
  void onDestroy() override;

 private:
  void capture();

  bool captured_ = false;
  Vec3 startValue_{0};
  Quat startRotation_ = kIdentity;
  TweenId running_;
};

}  // namespace dc
