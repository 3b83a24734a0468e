#include "camera/camera_look_at.h"

#include "platform/base/math.h"
#include "platform/camera/camera.h"
#include "platform/core/scene.h"

namespace dc {

// The camera's own forward, not the line from the camera to the object: an
// object off to the side would otherwise turn towards the camera and show
// its face skewed.
void CameraLookAt::update() {
  Camera* camera = Camera::main(scene());
  if (!camera) return;
  GameObject& self = gameObject();
  const Vec3 forward = camera->forward();
  // A camera looking straight down leaves world up no say; its own up then
  // settles the turn about the view axis.
  const Quat square = lookRotation(forward, camera->gameObject().up(), self.rotation());
  self.setRotation(lookRotation(forward, kUp, square));
}

}  // namespace dc
