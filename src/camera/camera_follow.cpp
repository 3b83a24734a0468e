#include "camera/camera_follow.h"

#include <memory>
#include <string>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/time/ease.h"
#include "platform/time/tween.h"

namespace dc {

namespace {

constexpr float kFeverFieldOfView = 47;
constexpr float kNormalFieldOfView = 50;
constexpr float kZoomTime = 0.3f;

constexpr float kShakeTime = 0.2f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;

// What one zoom drives: its own copy of the field of view, copied into the
// camera at every update so the last one lands exactly on the target.
struct ZoomRecord {
  float cam = 0;
  Ref<CameraFollow> owner;
};

}  // namespace

void CameraFollow::declareFields(FieldList<CameraFollow>& f) {
  f.add("followObject", &CameraFollow::followObject);
  f.add("offset", &CameraFollow::offset);
  f.add("followSpeed", &CameraFollow::followSpeed);
}

std::string CameraFollow::validateFields() {
  if (!gameObject().getComponent<Camera>()) return "the follow camera's object has no Camera";
  return {};
}

void CameraFollow::awake() {
  instance = this;
}

void CameraFollow::MoveCamera() {
  const float z = followObject->position().z + offset.z;
  scene().tweens().moveAxis(gameObject(), 2, z, followSpeed).ease(Ease::Linear).snapping(false);
}

void CameraFollow::CameraShake() {
  scene().tweens().shakePosition(gameObject(), kShakeTime, kShakeStrength, kShakeVibrato,
                                 kShakeRandomness, false, true);
}

void CameraFollow::ZoomLens() {
  Zoom(kFeverFieldOfView);
}

void CameraFollow::ZoomOutLens() {
  Zoom(kNormalFieldOfView);
}

// No ease is set: the zooms take the tween library's default.
void CameraFollow::Zoom(float fieldOfView) {
  Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) return;
  auto record = std::make_shared<ZoomRecord>();
  record->cam = camera->fieldOfView();
  record->owner = this;
  scene()
      .tweens()
      .to(
          gameObject(), [record] { return record->cam; },
          [record](float value) { record->cam = value; }, fieldOfView, kZoomTime)
      .onUpdate([record] {
        CameraFollow* owner = record->owner.get();
        Camera* lens = owner ? owner->gameObject().getComponent<Camera>() : nullptr;
        if (lens) lens->setFieldOfView(record->cam);
      });
}

}  // namespace dc
