// A billboard: keeps its object turned the way the main camera faces, so a
// label or sprite reads square-on from anywhere on screen, not only at the
// centre.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class CameraLookAt : public Component {
 public:
  static void declareFields(FieldList<CameraLookAt>&) {}

  void update() override;
};

}  // namespace dc
