/*
 * Raises the noise gain for a set time: ShakeCamera() sets gain and countdown, and update() runs
 * the countdown down in scaled time, then zeroes the gain. A new shake replaces the time left and
 * does not add to it.
 */
#include "camera/virtual_camera_shake.h"

#include <algorithm>

#include "platform/camera/vcam.h"
#include "platform/camera/vcam_noise.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"

namespace dc {

void VirtualCameraShake::declareFields(FieldList<VirtualCameraShake>& f) {
  f.add("cineCam", &VirtualCameraShake::cineCam, kOptional);
  f.add("shakeTimer", &VirtualCameraShake::shakeTimer);
}

void VirtualCameraShake::start() {
  cineCam = gameObject().getComponent<VirtualCamera>();
}

VirtualCameraNoise* VirtualCameraShake::NoiseStage() {
  if (VirtualCamera* camera = cineCam.get()) return camera->noiseStage();
  engine().log().line("error: VirtualCameraShake '" + gameObject().path() +
                      "' has no virtual camera on its object");
  return nullptr;
}

void VirtualCameraShake::ShakeCamera(float intensity, float time) {
  VirtualCameraNoise* noise = NoiseStage();
  if (!noise) return;
  noise->setAmplitudeGain(intensity);
  shakeTimer = time;
  exactTimer_ = Time::exact(time);
  writtenTimer_ = shakeTimer;
}

void VirtualCameraShake::update() {
  if (!(shakeTimer > 0)) return;
  // A difference means the field was written from outside, so the exact countdown restarts from
  // it.
  if (shakeTimer != writtenTimer_) exactTimer_ = Time::exact(shakeTimer);
  exactTimer_ -= Time::scaledDelta();
  const bool over = exactTimer_ <= Time::kTolerance;
  // A rounding crumb above 0 reads as 0, so an ended shake stays ended.
  shakeTimer = over ? float(std::min(exactTimer_, 0.0)) : float(exactTimer_);
  writtenTimer_ = shakeTimer;
  // Reached once per shake: with 0.01 s left, a 0.02 s step stores -0.01, and the next update
  // returns at its first line.
  if (over) {
    if (VirtualCameraNoise* noise = NoiseStage()) noise->setAmplitudeGain(0);
  }
}

}  // namespace dc
