#include "render/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"

namespace dc {

CameraView makeCameraView(Vec3 position, Quat rotation, float fovDegrees, float nearPlane,
                          float farPlane, float aspect) {
  CameraView v;
  v.position = position;
  v.forward = rotation * kForward;
  v.up = rotation * kUp;
  v.right = rotation * kRight;
  v.nearPlane = nearPlane > 1e-4f ? nearPlane : 1e-4f;
  v.farPlane = farPlane > v.nearPlane * 1.01f ? farPlane : v.nearPlane * 1000;
  const float fov = glm::clamp(fovDegrees, 1.0f, 179.0f);
  // The engine's axes are left-handed (+X right, +Y up, +Z forward, as the
  // ray through a screen point assumes); GL's view space looks down -Z with
  // +X right. Rows right, up and back map one onto the other (a mirror, so
  // front faces turn clockwise on screen).
  Mat4 view(1);
  const Vec3 back = -v.forward;
  for (int i = 0; i < 3; ++i) {
    view[i][0] = v.right[i];
    view[i][1] = v.up[i];
    view[i][2] = back[i];
  }
  view[3][0] = -glm::dot(v.right, position);
  view[3][1] = -glm::dot(v.up, position);
  view[3][2] = -glm::dot(back, position);
  v.view = view;
  v.projection =
      glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.0f, v.nearPlane, v.farPlane);
  return v;
}

CameraView mainCameraView(Scene& scene, float aspect) {
  if (Camera* camera = Camera::main(scene)) {
    const GameObject& o = camera->gameObject();
    CameraView v = makeCameraView(o.position(), o.rotation(),
                                  projectionFieldOfView(camera->fieldOfView(), aspect),
                                  camera->nearClipPlane(), camera->farClipPlane(), aspect);
    v.found = true;
    return v;
  }
  const Vec3 eye{0, 14, -12};
  return makeCameraView(eye, lookRotation(-eye, kUp, kIdentity), 50, 0.3f, 500, aspect);
}

}  // namespace dc
