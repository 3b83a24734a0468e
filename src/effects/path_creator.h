// Path sketching: while the pointer is held, the point of the level under it
// is sampled every frame and stored, at a fixed height, once it lies far
// enough from the last stored point; the line shows the stored points. A new
// press starts a new sketch. `StartMoving` hands the points to whoever
// listens on `OnNewPathCreated` (no one in the game does).
//
// Level data may bind `ResetLine` and `StartMoving` to HUD buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class LineRenderer;

class PathCreator : public Component {
 public:
  // Every stored point sits at this height, whatever it was sampled on.
  static constexpr float kPathHeight = 2.9f;
  // A sample closer than this to the last stored point, in the plane, is not stored.
  static constexpr float kSpacing = 0.4f;
  // How far the pointer's ray reaches.
  static constexpr float kRayLength = 500;

  Ref<LineRenderer> lineRenderer;  // the one on this object, fetched when it registers
  std::vector<Vec3> points;        // the stored points, in sketch order
  // Gets `points` itself, not a copy: a listener that keeps a reference sees
  // it change when the next sketch starts (and must not outlive this component).
  std::function<void(std::vector<Vec3>&)> OnNewPathCreated = [](std::vector<Vec3>&) {};
  LayerMask mask;  // the layers the pointer's ray may hit
  // Level data only: no operation reads or writes them.
  bool allow = false;
  bool pointReached = false;
  bool isMoving = false;
  bool Selected = false;
  bool checkStatus = false;

  static void declareFields(FieldList<PathCreator>& f);
  // Refuses an object without a LineRenderer.
  std::string validateFields();

  void awake() override;
  void update() override;

  // Empties the sketch and the line.
  void ResetLine();
  // Calls OnNewPathCreated with the points; changes nothing.
  void StartMoving();

 private:
  // To the last stored point; +infinity when there is none.
  float DistanceToLastPoint(Vec3 point) const;
};

}  // namespace dc
