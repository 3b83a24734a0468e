// The demo scene's director: a short show of the engine's moving parts
// (sequences, tweens, slow motion, settings and analytics), played by
// `dashcut sim --scene scenes/demo.json` and used as a living example.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"

namespace dc {

class DemoDirector : public Component {
 public:
  Ref<GameObject> mover;    // dashes across and back
  Ref<GameObject> bouncer;  // jumps while the show is in slow motion
  Ref<GameObject> beacon;   // its "Flash" preset plays when the show ends
  float moveTime = 0.6f;

  static void declareFields(FieldList<DemoDirector>& f) {
    f.add("mover", &DemoDirector::mover);
    f.add("bouncer", &DemoDirector::bouncer);
    f.add("beacon", &DemoDirector::beacon);
    f.add("moveTime", &DemoDirector::moveTime);
  }

  void awake() override;
  void start() override;

 private:
  Sequence Show();
  static void setTimeScale(float scale);
};

}  // namespace dc
