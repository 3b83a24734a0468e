// A polyline of constant width through a list of points (the sketched path).
//
// Points are world positions when `useWorldSpace` is set (the default), else
// positions in the object's local space. The renderer draws a camera-facing
// strip `width` units wide in `color`.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class LineRenderer : public Component {
 public:
  float width = 0.1f;
  Color color;
  bool useWorldSpace = true;

  static void declareFields(FieldList<LineRenderer>& f);

  size_t positionCount() const { return positions_.size(); }
  // Grows with points at the origin or drops points from the end; a negative
  // count reads as 0. The storage is kept, so shrinking and growing again
  // allocates nothing.
  void setPositionCount(int count);
  // Room for `count` points, so a line first drawn in play does not allocate.
  void reservePositions(int count) { positions_.reserve(count > 0 ? size_t(count) : 0); }
  // An index outside [0, positionCount) is ignored (logged), as a drawing
  // bug should never stop the game.
  void setPosition(int index, Vec3 position);
  // The point at `index`, or the origin outside the range.
  Vec3 getPosition(int index) const;
  // Replaces the first `count` points with `points[0..count)`, the count
  // left as it is: points beyond the count are ignored, missing ones untouched.
  void setPositions(const Vec3* points, size_t count);
  void setPositions(const std::vector<Vec3>& points) { setPositions(points.data(), points.size()); }
  const std::vector<Vec3>& positions() const { return positions_; }

 private:
  std::vector<Vec3> positions_;
};

}  // namespace dc
