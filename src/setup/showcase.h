// The showcase scene's own component (assets/scenes/showcase.json): a row of
// afterimage copies of the hero frozen at several alphas, so the trail
// shader can be seen without a dash, and the operation its HUD button calls.
#pragma once

#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class ComponentRegistry;
class TextLabel;

class Showcase : public Component {
 public:
  Ref<GameObject> target;               // the character to copy (a Model's object)
  std::vector<float> trailAlphas;       // one copy per entry, nearest first
  Vec3 trailStep{0, 0, -0.9f};          // world offset from one copy to the next
  Color trailColor{0.35f, 0.8f, 1, 1};  // the copies' fresnel rim
  Ref<GameObject> pressLabel;           // its text counts the button's presses

  static void declareFields(FieldList<Showcase>& f) {
    f.add("target", &Showcase::target);
    f.add("trailAlphas", &Showcase::trailAlphas);
    f.add("trailStep", &Showcase::trailStep);
    f.add("trailColor", &Showcase::trailColor);
    f.add("pressLabel", &Showcase::pressLabel, kOptional);
    f.operation("Press", &Showcase::Press);
  }

  void start() override;
  // The HUD button's operation: logs the press and counts it on the label.
  void Press();

 private:
  int presses_ = 0;
};

// Adds the showcase's component to the registry unless it is there already.
void registerShowcase(ComponentRegistry& registry);

}  // namespace dc
