/*
 * Holds the points of a drawn line and guards access to them. setPositionCount fixes how many
 * points there are, and the setters only overwrite points within that count, so it has to be
 * called first.
 */
#include "platform/render_data/line_renderer.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

void LineRenderer::declareFields(FieldList<LineRenderer>& f) {
  f.add("width", &LineRenderer::width);
  f.add("color", &LineRenderer::color);
  f.add("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::setPositionCount(int count) {
  positions_.resize(count > 0 ? size_t(count) : 0, Vec3{0});
}

void LineRenderer::setPosition(int index, Vec3 position) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge number.
  if (index < 0 || size_t(index) >= positions_.size()) {
    engine().log().line("LineRenderer '" + gameObject().path() + "': index " +
                        std::to_string(index) + " is outside the " +
                        std::to_string(positions_.size()) + " positions");
    return;
  }
  positions_[size_t(index)] = position;
}

Vec3 LineRenderer::getPosition(int index) const {
  if (index < 0 || size_t(index) >= positions_.size()) return Vec3{0};
  return positions_[size_t(index)];
}

void LineRenderer::setPositions(const Vec3* points, size_t count) {
  // With 5 points given and 3 held, only the first 3 are copied.
  const size_t n = count < positions_.size() ? count : positions_.size();
  for (size_t i = 0; i < n; ++i) positions_[i] = points[i];
}

}  // namespace dc
