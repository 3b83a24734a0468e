// Shakes the virtual camera on its own object for a while: raises the
// amplitude gain of the camera's noise stage and sets it back to 0 when the
// time is up. Nothing in the game calls it; level data (or a key binding in
// a test scene) does.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class VirtualCamera;
class VirtualCameraNoise;

class VirtualCameraShake : public Component {
 public:
  Ref<VirtualCamera> cineCam;  // the virtual camera on this object, fetched when it first runs
  float shakeTimer = 0;        // seconds of shake left; 0 or less: not shaking

  static void declareFields(FieldList<VirtualCameraShake>& f);

  void start() override;
  // The countdown.
  void update() override;

  // Starts or restarts a shake: `intensity` applies at once and `time`
  // becomes the time left. A `time` of 0 or less leaves the gain at
  // `intensity` until a later shake ends.
  void ShakeCamera(float intensity, float time);

 private:
  // Looked up at each use, never kept; null with an error in the log when
  // there is no virtual camera or it has no noise stage.
  VirtualCameraNoise* NoiseStage();

  // The countdown in exact seconds, so a 0.5 s shake at 1/60 s ends on the
  // 30th frame and not a float rounding later; kept in step with
  // `shakeTimer` (a level or a test may write that field directly).
  double exactTimer_ = 0;
  float writtenTimer_ = 0;
};

}  // namespace dc
