// Virtual cameras: objects that say where the scene's main camera should be.
//
// [SECTION] VirtualCamera       — the component level files place
// [SECTION] VirtualCameraSystem — picks the live camera, drives the main camera
//
// A VirtualCamera is an ordinary object whose world pose is a camera pose
// (looking along its +Z). The live one — the highest `priority` among the
// enabled ones on active objects, the first to register on a tie — hands
// its pose, shaken by its noise stage (vcam_noise.h) if it has one, to the
// main camera (camera.h) at the end of every frame, after tweens and
// sequences, so the frame is drawn from it and the next frame's rays start
// from it. Switching is a cut. A scene with no live virtual camera leaves
// the main camera alone, so the game's own camera code stays in charge.
//
// Level files: {"type": "VirtualCamera", "fields": {"priority": 10}} on a
// separate object from the Camera (the main camera's own object would feed
// its output back into itself; that is refused at run time with a log line).
//
// Trace: a `vcam` line with the live camera's path ("live") whenever the
// live camera changes, "" when none is left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene_system.h"

namespace dc {

class Scene;
class VirtualCameraNoise;

// [SECTION] VirtualCamera
class VirtualCamera : public Component {
 public:
  int32_t priority = 10;

  static void declareFields(FieldList<VirtualCamera>& f);

  // The noise stage beside this camera. A camera without one gives null and
  // writes an error line to the debug log naming the camera, so a scene
  // that asks for a shake it cannot have says so.
  VirtualCameraNoise* noiseStage() const;

  // Enabled and on an active object: a candidate for live.
  bool isActive() const;

  void awake() override;
};

// [SECTION] VirtualCameraSystem
// One per scene (installVirtualCameras in camera_setup.h gives every scene one).
class VirtualCameraSystem : public SceneSystem {
 public:
  explicit VirtualCameraSystem(Scene& scene) : scene_(scene) {}

  // The scene's system, or null when virtual cameras are not installed.
  static VirtualCameraSystem* of(Scene& scene);

  void add(VirtualCamera& camera);
  // The live camera as of now, or null.
  VirtualCamera* live();

  // --- SceneSystem
  // Places the main camera before anything's first frame, so the first
  // rays already start from the live camera.
  void sceneStarted() override;
  void frameEnd() override;

 private:
  // Moves the main camera to the live camera's pose, the noise stage first
  // run on by `scaledSeconds`.
  void drive(double scaledSeconds);

  Scene& scene_;
  std::vector<Ref<VirtualCamera>> cameras_;  // in registration order
  Ref<VirtualCamera> lastLive_;
  bool hadLive_ = false;
  bool reportedFeedback_ = false;
};

}  // namespace dc
