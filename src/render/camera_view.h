// The main camera as the frame draws it: the scene's main camera's field of
// view, position and rotation at the end of the frame.
#pragma once

#include "platform/base/math.h"

namespace dc {

class Scene;

struct CameraView {
  Mat4 view{1};
  Mat4 projection{1};
  Vec3 position{0};
  Vec3 forward{kForward};
  Vec3 up{kUp};
  Vec3 right{kRight};
  float nearPlane = 0.3f;
  float farPlane = 1000;
  bool found = false;  // false: the scene has no main camera (a default view)

  Mat4 viewProjection() const { return projection * view; }
  // Distance in front of the camera, for back-to-front sorting.
  float depthOf(Vec3 world) const { return glm::dot(world - position, forward); }
  // Pixels per world unit across the view at `depth` on a target
  // `targetHeight` pixels high; 0 at or behind the camera.
  float pixelsPerUnitAt(float depth, float targetHeight) const {
    const float across = projection[1][1] * targetHeight * 0.5f;
    const bool perspective = projection[2][3] != 0;
    if (!perspective) return across;
    return depth > 0 ? across / depth : 0;
  }
};

// The view through the scene's main camera at `aspect` (width / height).
// A scene without one is seen from above and behind the origin.
CameraView mainCameraView(Scene& scene, float aspect);

// The view of a camera placed at `position` with `rotation` (forward +Z).
CameraView makeCameraView(Vec3 position, Quat rotation, float fovDegrees, float nearPlane,
                          float farPlane, float aspect);

}  // namespace dc
