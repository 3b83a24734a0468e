/*
 * Turns one cut into a short-lived line segment drawn by every LineRenderer found at or below the
 * object. Play fixes the segment's two world-space ends and resets the age; update then advances
 * the age and has show redraw the lines until they are emptied. A new Play during a fade simply
 * restarts it.
 */
#include "effects/cut_slash.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/particles.h"
#include "platform/time/time.h"

namespace dc {

void CutSlash::declareFields(FieldList<CutSlash>& f) {
  f.add("length", &CutSlash::length);
  f.add("drop", &CutSlash::drop);
  f.add("sweep", &CutSlash::sweep);
  f.add("duration", &CutSlash::duration);
  f.add("flash", &CutSlash::flash, kOptional);
}

std::string CutSlash::validateFields() const {
  // Written as a negated comparison so that NaN is refused too.
  if (!(length > 0)) return "field 'length': must be above 0";
  if (!std::isfinite(drop)) return "field 'drop': must be a number";
  if (!std::isfinite(sweep)) return "field 'sweep': must be a number";
  if (!(duration > 0)) return "field 'duration': must be above 0";
  return {};
}

// Read once, before anything has thinned them.
void CutSlash::findStrokes() {
  if (found_) return;
  found_ = true;
  std::vector<LineRenderer*> lines;
  gameObject().getComponentsInChildren(lines);
  for (LineRenderer* line : lines) {
    strokes_.push_back({Ref<LineRenderer>(line), line->width, line->color});
    line->setPositionCount(0);
    line->reservePositions(2);  // a slash is one segment
  }
}

void CutSlash::start() {
  findStrokes();
}

void CutSlash::Play(Vec3 dash) {
  // Play may run before start, and show needs the strokes' original widths and colours.
  findStrokes();
  Vec3 along{dash.x, 0, dash.z};
  if (glm::length(along) < 1e-6f) along = gameObject().forward();
  along.y = 0;
  along = glm::length(along) < 1e-6f ? kForward : glm::normalize(along);
  const Vec3 centre = gameObject().position();
  const Vec3 half = along * (length * 0.5f);
  const Vec3 fall{0, drop * 0.5f, 0};
  const Vec3 across = glm::cross(kUp, along) * (sweep * 0.5f);
  // With the default fields and a dash along +z, the ends lie at (-0.75, 0.3, -1.5) and (0.75,
  // -0.3, 1.5) from the centre.
  from_ = centre - half + fall - across;
  to_ = centre + half - fall + across;
  age_ = 0;
  show(0);
  if (ParticleSystem* sparks = flash.get()) sparks->play();
}

void CutSlash::update() {
  if (age_ < 0) return;
  age_ += Time::deltaTime();
  show(age_ / duration);
}

// Thinner and fainter as it goes, faster at the end: a blade's flash rather
// than a fading line.
void CutSlash::show(float k) {
  const bool gone = k >= 1;
  // Stops update from ageing the stroke further and makes showing() false.
  if (gone) age_ = -1;
  const float left = 1 - std::clamp(k, 0.0f, 1.0f);
  // Halfway through, left is 0.5 and strength still 0.75; at nine tenths it is 0.19.
  const float strength = left * (2 - left);
  const Vec3 points[2] = {from_, to_};
  for (const Stroke& stroke : strokes_) {
    LineRenderer* line = stroke.line.get();
    if (!line) continue;
    if (gone) {
      line->setPositionCount(0);
      continue;
    }
    line->setPositionCount(2);
    line->setPositions(points, 2);
    // Scaled from the stored width, so the thinning does not compound from frame to frame.
    line->width = stroke.width * strength;
    line->color = stroke.color;
    line->color.a = stroke.color.a * strength;
  }
}

}  // namespace dc
