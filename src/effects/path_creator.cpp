#include "effects/path_creator.h"

#include <limits>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render_data/line_renderer.h"

namespace dc {

void PathCreator::declareFields(FieldList<PathCreator>& f) {
  f.add("lineRenderer", &PathCreator::lineRenderer, kOptional);
  f.add("mask", &PathCreator::mask);
  f.add("allow", &PathCreator::allow);
  f.add("pointReached", &PathCreator::pointReached);
  f.add("isMoving", &PathCreator::isMoving);
  f.add("Selected", &PathCreator::Selected);
  f.add("checkStatus", &PathCreator::checkStatus);
  f.operation("ResetLine", &PathCreator::ResetLine);
  f.operation("StartMoving", &PathCreator::StartMoving);
}

std::string PathCreator::validateFields() {
  if (!gameObject().getComponent<LineRenderer>()) return "the path's object has no LineRenderer";
  return {};
}

void PathCreator::awake() {
  lineRenderer = gameObject().getComponent<LineRenderer>();
}

void PathCreator::update() {
  Input& input = engine().input();
  if (input.pressBegan()) ResetLine();
  if (!input.pressHeld()) return;

  Camera* camera = Camera::main(scene());
  PhysicsWorld* world = PhysicsWorld::of(scene());
  if (!camera || !world) return;
  RaycastHit hit;
  if (!world->raycast(camera->screenPointToRay(input.pointerPosition()), kRayLength, mask, &hit))
    return;

  // The spacing is measured from the point as it will be stored: measured
  // from the hit at its own height, ground far from the path height would
  // always be "far enough" and a still pointer would pile up points on one
  // spot every frame.
  const Vec3 point{hit.point.x, kPathHeight, hit.point.z};
  if (DistanceToLastPoint(point) <= kSpacing) return;
  points.push_back(point);
  if (LineRenderer* line = lineRenderer.get()) {
    line->setPositionCount(int(points.size()));
    line->setPositions(points);
  }
}

void PathCreator::ResetLine() {
  points.clear();
  if (LineRenderer* line = lineRenderer.get()) line->setPositionCount(0);
}

void PathCreator::StartMoving() {
  if (OnNewPathCreated) OnNewPathCreated(points);
}

float PathCreator::DistanceToLastPoint(Vec3 point) const {
  if (points.empty()) return std::numeric_limits<float>::infinity();
  return glm::distance(points.back(), point);
}

}  // namespace dc
