// Cameras: the scene's main camera, its projection and its rays.
//
// A camera looks along its object's forward axis (+Z) with its up axis as up.
// Screen points are in pixels with the origin at the top-left corner, as Input
// gives them; the aspect is the engine's screen size.
#pragma once

#include <optional>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/physics/physics.h"

namespace dc {

// Levels are laid out for a 9:16 portrait screen. A narrower one (the 9:21
// phones) keeps the horizontal view that 9:16 has, so the arena's sides stay
// on screen, and sees more above and below instead; a wider one (a tablet,
// landscape) keeps the vertical view and sees more at the sides.
inline constexpr float kDesignAspect = 9.0f / 16.0f;

// The vertical field of view, in degrees, that a camera whose field of view
// is `fieldOfView` projects with on a screen of `aspect` (width / height).
float projectionFieldOfView(float fieldOfView, float aspect);

class Camera : public Component {
 public:
  static void declareFields(FieldList<Camera>& f);
  std::string validateFields();

  // The first enabled camera on an active object tagged "MainCamera", else
  // the first camera of the scene; null when there is none.
  static Camera* main(Scene& scene);

  // Vertical, in degrees, at the design aspect; what the game zooms.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  float aspect() const;  // width / height of the screen
  Vec2 screenSize() const;

  Vec3 forward() const;
  // What the screen shows: the vertical field of view at this aspect.
  float projectedFieldOfView() const { return projectionFieldOfView(fieldOfView_, aspect()); }

  // The ray from the near plane through a screen point, away from the camera.
  Ray screenPointToRay(Vec2 pixels) const;
  // The screen point of a world point and, in z, its depth in front of the
  // camera; empty for a point at or behind the camera's plane.
  std::optional<Vec3> worldToScreenPoint(Vec3 world) const;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
};

}  // namespace dc
