// Spins its object at a constant rate about its own axes.
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class Rotate : public Component {
 public:
  float speed = 0;      // rate multiplier
  Vec3 eulerAngles{0};  // degrees per second about its own x, y and z, before `speed`

  static void declareFields(FieldList<Rotate>& f);

  void update() override;
};

}  // namespace dc
