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

// Zoom records made with the camera: a fever zooms in and later out, and the
// two may overlap.
constexpr size_t kZoomRecordsAhead = 4;

}  // namespace

// What one zoom drives: its own copy of the field of view, copied into the
// camera at every update so the last one lands exactly on the target.
struct ZoomRecord {
  float cam = 0;
  Ref<CameraFollow> owner;
};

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
  zoomRecords_.reserve(kZoomRecordsAhead);
  for (size_t i = 0; i < kZoomRecordsAhead; ++i)
    zoomRecords_.push_back(std::make_shared<ZoomRecord>());
}

std::shared_ptr<ZoomRecord> CameraFollow::FreeZoomRecord() {
  // Held by this list alone: the tween that used it has let its callbacks go.
  for (const auto& record : zoomRecords_)
    if (record.use_count() == 1) return record;
  return std::make_shared<ZoomRecord>();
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
  const std::shared_ptr<ZoomRecord> record = FreeZoomRecord();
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
