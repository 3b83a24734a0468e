// [SECTION] Geometry of hud.h: HUD rectangles in screen pixels.
#include <cmath>

#include "platform/core/scene.h"
#include "platform/hud/hud.h"

namespace dc {

namespace {

// Moves corners that lie on an inset edge of the safe area out to the
// screen's edge. Within half a pixel: the layout lands on the edge up to
// rounding.
void bleedToScreen(std::array<Vec2, 4>& corners, const Canvas& canvas) {
  const ScreenRect safe = canvas.safeArea();
  const Vec2 screen = canvas.screen();
  auto out = [](float& v, float edge, float to) {
    if (edge != to && std::fabs(v - edge) < 0.5f) v = to;
  };
  for (Vec2& c : corners) {
    out(c.x, safe.min.x, 0);
    out(c.x, safe.max.x, screen.x);
    out(c.y, safe.min.y, 0);
    out(c.y, safe.max.y, screen.y);
  }
}

}  // namespace

std::optional<std::array<Vec2, 4>> hudScreenCorners(const GameObject& object) {
  const HudRect* rect = object.getComponent<HudRect>();
  const Canvas* canvas = object.getComponentInParent<Canvas>();
  if (!rect || !canvas) return std::nullopt;
  const Vec2 min = rect->localMin(), max = rect->localMax();
  const Vec2 local[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  // Object space -> world (canvas units) -> the canvas object's own space,
  // whose origin is the bottom-left corner of the screen's safe area.
  const Mat4 toCanvas = glm::inverse(canvas->gameObject().localToWorld()) * object.localToWorld();
  std::array<Vec2, 4> out;
  for (int i = 0; i < 4; ++i) {
    const Vec4 c = toCanvas * Vec4(local[i], 0, 1);
    out[size_t(i)] = canvas->toScreen(Vec2{c.x, c.y});
  }
  if (rect->bleed) bleedToScreen(out, *canvas);
  return out;
}

std::optional<ScreenRect> hudScreenRect(const GameObject& object) {
  const auto corners = hudScreenCorners(object);
  if (!corners) return std::nullopt;
  ScreenRect r{(*corners)[0], (*corners)[0]};
  for (const Vec2& c : *corners) {
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

bool hudContains(const GameObject& object, Vec2 p) {
  const auto corners = hudScreenCorners(object);
  if (!corners) return false;
  const auto& q = *corners;
  auto cross = [](Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  // A rectangle scaled to nothing (a pop tween at 0) has no inside.
  const float area = cross(q[0], q[1], q[2]);
  if (!(std::fabs(area) > 1e-6f)) return false;
  // Inside a convex quad: on the same side of all four edges (as its winding).
  for (int i = 0; i < 4; ++i) {
    const float side = cross(q[size_t(i)], q[size_t((i + 1) % 4)], p);
    if (area > 0 ? side < 0 : side > 0) return false;
  }
  return true;
}

std::optional<Vec2> hudScreenCentre(Scene& scene, std::string_view path) {
  const GameObject* object = scene.find(path);
  if (!object) return std::nullopt;
  const auto corners = hudScreenCorners(*object);
  if (!corners) return std::nullopt;
  const auto& q = *corners;
  return (q[0] + q[1] + q[2] + q[3]) * 0.25f;
}

}  // namespace dc
