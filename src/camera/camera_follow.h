// The follow camera, on the level's camera object: on request it advances
// along the depth axis to keep its distance to the hero, shakes at a cut, or
// zooms its field of view for fever. Each request starts one tween and
// returns at once; between requests the camera stands still, and no request
// stops a tween an earlier one started.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
struct ZoomRecord;

class CameraFollow : public Component {
 public:
  static inline thread_local Ref<CameraFollow> instance;
  // How far a cut's shake moves the camera off its path, on each axis.
  static constexpr float kShakeStrength = 0.15f;

  Ref<GameObject> followObject;  // the hero
  Vec3 offset{0};                // from `followObject`; only z is read
  float followSpeed = 1;         // the duration of every advance, in seconds

  static void declareFields(FieldList<CameraFollow>& f);
  // Refuses a camera object without a Camera.
  std::string validateFields();

  void awake() override;

  void MoveCamera();
  void CameraShake();
  void ZoomLens();     // to a field of view of 47
  void ZoomOutLens();  // back to 50

 private:
  void Zoom(float fieldOfView);
  // A record no running zoom holds any more, or a new one.
  std::shared_ptr<ZoomRecord> FreeZoomRecord();

  // Records made ahead and reused: a fever's zooms in play do not allocate.
  std::vector<std::shared_ptr<ZoomRecord>> zoomRecords_;
};

}  // namespace dc
