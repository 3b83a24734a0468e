/*
 * Picks a scene's main camera and converts between screen pixels and world space using the
 * camera's field of view and its object's pose. Both conversions use projectedFieldOfView(), so a
 * point along a ray maps back to the pixel the ray came from. screenSize() keeps each side at one
 * pixel or more, so an empty window cannot cause a division by zero.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

float projectionFieldOfView(float fieldOfView, float aspect) {
  // Written as a negation so that a NaN aspect also returns here.
  if (!(aspect > 0) || aspect >= kDesignAspect) return fieldOfView;
  // The horizontal half-tangent is the vertical one times the aspect, so this scaling holds it at
  // its 9:16 value. For 60 degrees at 9:21, 0.577 becomes 0.758, which gives about 74.3 degrees.
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f) * kDesignAspect / aspect;
  return glm::degrees(2 * std::atan(tanHalf));
}

void Camera::declareFields(FieldList<Camera>& f) {
  f.add("fieldOfView", &Camera::fieldOfView_);
  f.add("nearClipPlane", &Camera::near_);
  f.add("farClipPlane", &Camera::far_);
}

std::string Camera::validateFields() {
  if (!(fieldOfView_ > 0 && fieldOfView_ < 180)) return "fieldOfView must be between 0 and 180";
  if (!(near_ > 0) || !(far_ > near_) || !std::isfinite(far_))
    return "clip planes must be 0 < nearClipPlane < farClipPlane";
  return {};
}

Camera* Camera::main(Scene& scene) {
  // The fallback is the first living camera met, even if it is disabled or its object is inactive.
  Camera* first = nullptr;
  for (auto& o : scene.objects()) {
    if (!o->alive()) continue;
    for (auto& c : o->components()) {
      auto* cam = c->alive() ? dynamic_cast<Camera*>(c.get()) : nullptr;
      if (!cam) continue;
      if (!first) first = cam;
      if (cam->enabled() && o->compareTag("MainCamera") && o->activeInHierarchy()) return cam;
    }
  }
  return first;
}

void Camera::setFieldOfView(float degrees) {
  // A zoom tween may overshoot with an elastic ease; keep the projection sane.
  if (std::isfinite(degrees)) fieldOfView_ = std::clamp(degrees, 1e-3f, 179.0f);
}

Vec2 Camera::screenSize() const {
  const Vec2 s = engine().screenSize();
  return Vec2{std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float Camera::aspect() const {
  const Vec2 s = screenSize();
  return s.x / s.y;
}

Vec3 Camera::forward() const {
  return gameObject().forward();
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
  const Vec2 size = screenSize();
  // Pixel y grows downwards and ndc y upwards, hence the flip: on a 1080 by 1920 screen, pixel
  // (540, 0) gives (0, 1).
  const Vec2 ndc{2 * pixels.x / size.x - 1, 1 - 2 * pixels.y / size.y};
  // Through the view frustum directly rather than by inverting the full
  // matrix: exact for the centre pixel, and no precision lost to far/near.
  const float tanHalf = std::tan(glm::radians(projectedFieldOfView()) * 0.5f);
  // Depth is exactly 1, so scaling by near_ below lands on the near plane; normalizing is done
  // only for the direction.
  const Vec3 local{ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1};
  const GameObject& o = gameObject();
  const Quat q = o.rotation();
  const Vec3 dir = glm::normalize(q * local);
  return Ray{o.position() + q * (local * near_), dir};
}

std::optional<Vec3> Camera::worldToScreenPoint(Vec3 world) const {
  const GameObject& o = gameObject();
  const Vec3 local = glm::inverse(o.rotation()) * (world - o.position());
  // The depth is a divisor below, so points too close to the camera's plane are refused, and so is
  // a NaN depth.
  if (!(local.z > 1e-6f)) return std::nullopt;
  const float tanHalf = std::tan(glm::radians(projectedFieldOfView()) * 0.5f);
  const Vec2 ndc{local.x / (local.z * tanHalf * aspect()), local.y / (local.z * tanHalf)};
  const Vec2 size = screenSize();
  return Vec3{(ndc.x + 1) * 0.5f * size.x, (1 - ndc.y) * 0.5f * size.y, local.z};
}

}  // namespace dc
