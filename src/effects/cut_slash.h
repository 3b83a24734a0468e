// The streak a cut leaves across an enemy: a bright stroke along the hero's
// dash, through the enemy, falling and sweeping sideways as it goes, with a
// burst of sparks. It
// shows at full length at the cut, then thins and fades out within
// `duration`.
//
// Each enemy carries one, built with it from its template, so a cut clones
// nothing: the stroke is the LineRenderers of this object and its children
// (their `width` and `color` as level data give them are the stroke at its
// brightest), which hold no points before the cut and none again once it is
// gone. Only the look changes: no object is switched on or off.
#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class LineRenderer;
class ParticleSystem;

class CutSlash : public Component {
 public:
  float length = 3;        // metres along the dash, centred on this object
  float drop = 0.6f;       // metres the stroke falls from its start to its end
  float sweep = 1.5f;      // metres it crosses to the dash's right meanwhile: a diagonal on screen
  float duration = 0.25f;  // seconds of scaled time from the cut until it is gone
  Ref<ParticleSystem> flash;  // played at the cut; may be empty

  static void declareFields(FieldList<CutSlash>& f);
  std::string validateFields() const;

  void start() override;
  void update() override;

  // The cut: the stroke along `dash` (its level part; the object's forward
  // when it has none), at its brightest from this frame on.
  void Play(Vec3 dash);
  bool showing() const { return age_ >= 0; }

 private:
  struct Stroke {
    Ref<LineRenderer> line;
    float width = 0;
    Color color;
  };
  void findStrokes();
  void show(float k);  // k: the fraction of `duration` gone

  std::vector<Stroke> strokes_;
  bool found_ = false;
  Vec3 from_{0}, to_{0};
  float age_ = -1;  // seconds since the cut; below 0 when not showing
};

}  // namespace dc
